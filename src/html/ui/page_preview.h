#pragma once
// The view behind the preview tabs of a page window: an embedded browser
// when the program has one, otherwise the file's HTML source as text (an
// address is then only named). Tests switch the browser off.
#include <QWidget>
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

    // Whether new previews embed a browser (when the program has one).
    static void SetBrowserAllowed(bool allowed);
    static bool BrowserAllowed();

private:
    QWidget* view_ = nullptr;
    bool browser_ = false;
    std::string target_;
};

}  // namespace html::ui
