/*
 * Builds a help window around a THelpBook loaded from the folder: a contents tab listing the
 * book's pages, a keyword tab with an edit, the keyword list and a result list, and a text browser
 * showing the page. Choosing an item in the contents or results looks the page up by the file
 * stored in that item and shows it. Typing into the edit refills the results through Search, and
 * picking a keyword copies it into the edit, which then triggers Search. Each Show method picks a
 * tab and a page, then brings the window to the front.
 */
#include "platform/qt/help_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/qt/qt_text.h"

namespace platform::qt {

namespace {

// Each item keeps its page's file under this role, because the visible text may be the title;
// showItem reads the file back to find the page.
constexpr int kFileRole = Qt::UserRole;

// A page without a title is listed by its file name. The list takes ownership of the new item.
QListWidgetItem* PageItem(const common::THelpPage& page, QListWidget* list) {
    auto* item = new QListWidgetItem(FromUtf8(page.title.empty() ? page.file : page.title), list);
    item->setData(kFileRole, FromUtf8(page.file));
    return item;
}

}  // namespace

THelpWindow::THelpWindow(const std::string& folder, const QString& caption, QWidget* parent)
    : QWidget(parent, Qt::Window), book_(common::THelpBook::Load(folder)) {
    setObjectName("THelpWindow");
    setWindowTitle(caption);
    // An open help window never keeps the program running after its main
    // window closed.
    setAttribute(Qt::WA_QuitOnClose, false);

    tabs_ = new QTabWidget(this);
    contents_ = new QListWidget(tabs_);
    contents_->setObjectName("listContents");
    for (const common::THelpPage& page : book_.Pages()) PageItem(page, contents_);
    // The contents tab is index 0 and the keyword tab index 1; ShowContents and ShowKeywordSearch
    // select the tabs by these numbers.
    tabs_->addTab(contents_, QString::fromUtf8("目次"));

    auto* search = new QWidget(tabs_);
    auto* searchLayout = new QVBoxLayout(search);
    keyword_ = new QLineEdit(search);
    keyword_->setObjectName("editKeyword");
    keywords_ = new QListWidget(search);
    keywords_->setObjectName("listKeywords");
    for (const std::string& word : book_.Keywords()) keywords_->addItem(FromUtf8(word));
    results_ = new QListWidget(search);
    results_->setObjectName("listResults");
    searchLayout->addWidget(new QLabel(QString::fromUtf8("ｷｰﾜｰﾄﾞ(&K)："), search));
    searchLayout->addWidget(keyword_);
    searchLayout->addWidget(keywords_, 2);
    searchLayout->addWidget(new QLabel(QString::fromUtf8("該当するﾍﾟｰｼﾞ："), search));
    searchLayout->addWidget(results_, 1);
    tabs_->addTab(search, QString::fromUtf8("ｷｰﾜｰﾄﾞ"));

    page_ = new QTextBrowser(this);
    page_->setObjectName("pageView");
    page_->setOpenExternalLinks(true);
    // Relative links and images inside a page are looked up in the book's folder.
    page_->setSearchPaths({FromUtf8(book_.Folder())});

    auto* splitter = new QSplitter(this);
    splitter->addWidget(tabs_);
    splitter->addWidget(page_);
    splitter->setStretchFactor(1, 3);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(splitter);
    resize(900, 600);

    // A null current item, for example when Search clears the results, is ignored.
    auto showItem = [this](QListWidgetItem* item) {
        if (item) ShowPage(book_.ForFile(ToUtf8(item->data(kFileRole).toString())));
    };
    connect(contents_, &QListWidget::currentItemChanged, this, showItem);
    connect(results_, &QListWidget::currentItemChanged, this, showItem);
    connect(keyword_, &QLineEdit::textChanged, this, &THelpWindow::Search);
    // Both activating and clicking a keyword copy it into the edit; the textChanged connection
    // above then runs Search with it.
    connect(keywords_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        keyword_->setText(item->text());
    });
    connect(keywords_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        keyword_->setText(item->text());
    });
}

void THelpWindow::Search(const QString& word) {
    results_->clear();
    for (const common::THelpPage* page : book_.Search(ToUtf8(word))) PageItem(*page, results_);
    // The first keyword starting with the word is brought into view.
    for (int i = 0; i < keywords_->count(); ++i) {
        // An empty word leaves the keyword list where it is.
        if (!word.isEmpty() && keywords_->item(i)->text().startsWith(word, Qt::CaseInsensitive)) {
            keywords_->scrollToItem(keywords_->item(i), QAbstractItemView::PositionAtTop);
            break;
        }
    }
}

std::string THelpWindow::CurrentFile() const {
    const QUrl source = page_->source();
    // Only the file name of the shown source is returned, and ShowPage compares it with the page's
    // file.
    return source.isEmpty() ? std::string() : ToUtf8(source.fileName());
}

void THelpWindow::ShowPage(const common::THelpPage* page) {
    if (!page) {
        // With no page to show, the browser gets this notice instead.
        page_->setHtml(QString::fromUtf8("<p>ﾍﾙﾌﾟﾌｧｲﾙが見つかりません</p>"));
        return;
    }
    // Skips reloading when the file is already shown, for example when selecting row 0 in
    // ShowContents leads showItem back to the same first page.
    if (CurrentFile() != page->file) page_->setSource(QUrl::fromLocalFile(FromUtf8(book_.Folder() + page->file)));
}

void THelpWindow::Present() {
    show();
    raise();
    activateWindow();
}

void THelpWindow::ShowContents() {
    tabs_->setCurrentIndex(0);
    ShowPage(book_.Pages().empty() ? nullptr : &book_.Pages().front());
    // Selecting the first row fires currentItemChanged, which ends in ShowPage for the page just
    // shown and so does not reload it.
    if (contents_->count() > 0) contents_->setCurrentRow(0);
    Present();
}

void THelpWindow::ShowKeywordSearch() {
    tabs_->setCurrentIndex(1);
    if (!book_.Pages().empty()) ShowPage(&book_.Pages().front());
    Present();
    // Focus is given after Present, so the edit receives it in the window that was just activated.
    keyword_->setFocus();
    keyword_->selectAll();
}

void THelpWindow::ShowTopic(int topic) {
    const common::THelpPage* page = book_.ForTopic(topic);
    // An unknown topic falls back to the first page; with an empty book the page stays null and
    // ShowPage shows its notice.
    if (!page && !book_.Pages().empty()) page = &book_.Pages().front();
    ShowPage(page);
    Present();
}

}  // namespace platform::qt
