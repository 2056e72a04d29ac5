#include "html/ui/page_html_edit.h"

#include <QTemporaryDir>

#include "common/convert.h"
#include "common/fileutil.h"
#include "html/ui/form_show_html.h"
#include "platform/qt/qt_text.h"
#include "platform/services.h"
#include "project/item_factory.h"
#include "project/items.h"

namespace html::ui {

namespace {

project::TItemPage* PageOf(const TPageHtmlEdit& edit) {
    return edit.factory ? dynamic_cast<project::TItemPage*>(edit.factory->ItemById(edit.pageId)) : nullptr;
}

std::optional<std::string> ShowBuiltIn(const std::string& utf8, QWidget* parent) {
    TFormShowHtml form(utf8, parent);
    if (form.exec() != QDialog::Accepted) return std::nullopt;
    return form.Text();
}

// Runs the external editor on the file; answers whether the file changed,
// none when the program could not start. The time alone misses an edit
// saved within the same second, so the bytes are compared as well.
std::optional<bool> RunExternalEditor(const std::string& editor, const std::string& path) {
    const int64_t timeBefore = common::FileModTime(path);
    const std::string bytesBefore = common::ReadFileBytes(path).value_or("");
    if (platform::Services().shell->RunProgramAndWait(editor, {path}) == -1) return std::nullopt;
    return common::FileModTime(path) != timeBefore || common::ReadFileBytes(path).value_or("") != bytesBefore;
}

}  // namespace

bool EditPageHtml(const TPageHtmlEdit& edit, QWidget* parent) {
    project::TItemPage* page = PageOf(edit);
    if (!page) return false;
    platform::IQuestions& questions = *platform::Services().questions;
    if (edit.storePage) edit.storePage(edit.pageId);
    std::string html;
    try {
        html = project::BuildHtml(*edit.factory, *page, false, false, edit.options).bytes;
    } catch (const std::exception& e) {
        questions.Warn(e.what());
        return false;
    }
    QTemporaryDir folder;
    if (!folder.isValid()) return false;
    const std::string path = platform::qt::ToUtf8(folder.path()) + "/~pgtemp.htm";
    if (!common::WriteFileAtomic(path, html)) return false;

    bool edited = false;
    if (!edit.editor.empty() && common::FileExists(edit.editor)) {
        std::optional<bool> changed = RunExternalEditor(edit.editor, path);
        if (!changed) {
            questions.Warn(kExternalEditorFailed);
            return false;
        }
        edited = *changed;
    } else {
        auto show = edit.showHtml ? edit.showHtml : ShowBuiltIn;
        // The page's text is CP932 bytes; the window edits it as text.
        std::optional<std::string> text = show(common::SjisToUtf8(html), parent);
        if (text) {
            edited = common::WriteFileAtomic(path, common::Utf8ToSjis(*text));
        }
    }
    if (!edited) return false;
    if (questions.Ask(kReplaceContent, "", platform::TButtons::OkCancel, platform::TIcon::Question,
                      platform::TAnswer::Cancel) != platform::TAnswer::Ok)
        return false;
    // Messages ran while the editor was open: the page is looked up again.
    const bool wasOpen = edit.closePage && edit.closePage(edit.pageId);
    page = PageOf(edit);
    if (!page) return false;
    page->SetSourcePath(path);
    page->SetNeedsOutput(true);
    if (wasOpen && edit.reopenPage) edit.reopenPage(edit.pageId);
    if (edit.changed) edit.changed();
    return true;
}

}  // namespace html::ui
