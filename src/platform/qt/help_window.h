#pragma once
// The help window of both programs: the book's contents and keyword list on
// the left, the page on the right. It is the programs' help service: the
// Help menus and every "ﾍﾙﾌﾟ" button reach it through platform::IHelp.
#include <QWidget>
#include <string>

#include "common/help_book.h"
#include "platform/help.h"

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;

namespace platform::qt {

class THelpWindow : public QWidget, public IHelp {
    Q_OBJECT
public:
    // `folder` holds the book; `caption` is the window's title.
    THelpWindow(const std::string& folder, const QString& caption, QWidget* parent = nullptr);

    void ShowContents() override;
    void ShowKeywordSearch() override;
    // The page of the topic; the contents when the book has none.
    void ShowTopic(int topic) override;

    const common::THelpBook& Book() const { return book_; }
    // The page shown ("" for none).
    std::string CurrentFile() const;
    // The keyword search: fills the result list for the typed word.
    void Search(const QString& word);
    QListWidget* Results() const { return results_; }

private:
    void ShowPage(const common::THelpPage* page);
    void Present();

    common::THelpBook book_;
    QTabWidget* tabs_;
    QListWidget* contents_;
    QLineEdit* keyword_;
    QListWidget* keywords_;
    QListWidget* results_;
    QTextBrowser* page_;
};

}  // namespace platform::qt
