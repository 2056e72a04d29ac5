#pragma once
// The view behind the preview tabs of a page window: an embedded browser
// when the program has one and it can start, otherwise the file's HTML
// source as text (an address is then only named). A browser that cannot
// start, or whose page process ends, leaves a message in the tab; it never
// takes the editor with it. Tests switch the browser off.
#include <QWidget>
#include <functional>
#include <string>

namespace html::ui {

class TPagePreview : public QWidget {
    Q_OBJECT
public:
    explicit TPagePreview(QWidget* parent = nullptr);

    // The written output file; the history of the view is not extended.
    void ShowFile(const std::string& path);
    void ShowUrl(const std::string& url);
    // What the view shows now: a file path or an address.
    const std::string& Target() const { return target_; }
    // The text shown without a browser.
    std::string Text() const;
    bool ShowsBrowser() const { return browser_; }

    // Whether new previews embed a browser (when the program has one).
    static void SetBrowserAllowed(bool allowed);
    static bool BrowserAllowed();
    // Asked once, before the first browser is made: whether a browser
    // starts at all, and why not. Without a check the browser is made.
    using TBrowserCheck = std::function<bool(std::string& why)>;
    static void SetBrowserCheck(TBrowserCheck check);

    // The argument that makes the program only try a browser and end
    // (0 when a page loaded), and that run itself.
    static constexpr const char* kCheckArgument = "--check-browser";
    static int RunBrowserCheck(int& argc, char** argv);
    // A check that runs `program` with kCheckArgument, so that a browser
    // that ends its process ends only that one.
    static TBrowserCheck CheckInChildProcess(const std::string& program);

private:
    void ShowText(const std::string& text);
    void BrowserFailed(const std::string& why);

    QWidget* view_ = nullptr;
    bool browser_ = false;
    std::string target_;
    bool isUrl_ = false;
    std::string failure_;  // why the browser is not there, shown above the text
};

}  // namespace html::ui
