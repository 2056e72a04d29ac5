#pragma once
// "HTML(&H)...": a page's HTML (built without charset conversion) edited
// as text, in the external editor of the options or in the built-in HTML
// window, and read back into the page as its new content when the user
// confirms.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "site/page_output.h"

class QWidget;

namespace html::ui {

inline constexpr const char* kExternalEditorFailed = "外部ｴﾃﾞｨﾀが起動できません\r\n環境設定で設定し直してください";
inline constexpr const char* kReplaceContent = "内容を更新します\r\n(※更新すると元には戻せません)";

struct TPageHtmlEdit {
    project::TItemFactory* factory = nullptr;
    int32_t pageId = 0;
    std::string editor;  // the "ExtMemoEditor" program; empty for the built-in window
    project::TOutputOptions options;
    std::function<void(int32_t pageId)> storePage;   // an open page's edits into its item
    std::function<bool(int32_t pageId)> closePage;   // answers whether it was open
    std::function<void(int32_t pageId)> reopenPage;
    std::function<void()> changed;                   // the project's changed flag
    // The built-in window; answers the edited text (UTF-8) or none for
    // Cancel. Tests put their own here.
    std::function<std::optional<std::string>(const std::string& utf8, QWidget* parent)> showHtml;
};

// Answers whether the page took the edited HTML.
bool EditPageHtml(const TPageHtmlEdit& edit, QWidget* parent);

}  // namespace html::ui
