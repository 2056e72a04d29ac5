#pragma once
// What the progress dialog of one transfer shows, and the interface through
// which the engine drives it. The uploader's windows implement the sink with
// a dialog; the engine itself stays free of any window code.
//
// The engine calls Begin (the dialog shows itself and returns at once), then
// runs the transfer straight away, calling Update on each progress report
// and reading AbortRequested there, and finally End.
#include <cstdint>
#include <optional>
#include <string>

namespace uploader {

enum class TTransferDirection { Upload, Download };

struct TTransferLabels {
    std::string caption;  // "ｱｯﾌﾟﾛｰﾄﾞ" / "ﾀﾞｳﾝﾛｰﾄﾞ"
    std::string name;     // "%s --> %s"
    std::string mode;     // "ｱｽｷｰﾓｰﾄﾞ" / "ﾊﾞｲﾅﾘﾓｰﾄﾞ"
};

// For an upload: the local file name and the remote dir; for a download:
// the remote name and the local folder. Remote texts are CP932.
TTransferLabels TransferLabels(TTransferDirection direction, const std::string& localPath,
                               const std::string& remoteDir, const std::string& remoteName, bool binary);

struct TProgressTexts {
    int percent = 0;       // ProgressBar
    std::string sizeText;  // LabelSize: "1,024/2,048"
    std::string secText;   // LabelSec: "12.50KB/秒 (あと3秒) ", empty while the rate is 0
};

// None when the total is unknown (All <= 0): the dialog keeps what it shows.
std::optional<TProgressTexts> ProgressTexts(int64_t count, int64_t all, int64_t bytesSec, int64_t remainSeconds);
// "あと1時間5分", "あと2分30秒", "完了" ...
std::string RemainingTimeText(int64_t seconds);
// 1234567 -> "1,234,567"
std::string WithThousands(int64_t value);

class ITransferProgress {
public:
    virtual ~ITransferProgress() = default;
    virtual void Begin(TTransferDirection direction, const TTransferLabels& labels) = 0;
    virtual void Update(const TProgressTexts& texts) = 0;
    // The user pressed the dialog's Abort button since Begin.
    virtual bool AbortRequested() const = 0;
    virtual void End() = 0;
};

// No dialog: for runs without a window.
class TNoProgress : public ITransferProgress {
public:
    void Begin(TTransferDirection, const TTransferLabels&) override {}
    void Update(const TProgressTexts&) override {}
    bool AbortRequested() const override { return false; }
    void End() override {}
};

}  // namespace uploader
