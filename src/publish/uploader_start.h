#pragma once
// Handing a home to the uploader: its profile written into "Skyferry.ini",
// then `skyferry` started beside the editor with one argument, "-m<home>"
// (the manual window) or "-a<home>" (an automatic update), without waiting.
#include <functional>
#include <string>

#include "publish/ftp_image_out.h"
#include "publish/uploader_profile.h"

namespace platform {
class IQuestions;
class IShell;
}
namespace project {
class TItemFactory;
class TItemHome;
}

namespace publish {

enum class TUploaderMode { Manual, Automatic };

// The uploader beside the running editor.
std::string UploaderProgram();

// The uploader "Skyferry起動" starts: `besideEditor` when it exists, else
// "skyferry" in the folder the uploader recorded as "ExePath" (section
// "Common") in its settings file; empty when neither exists.
std::string FindUploader(const std::string& besideEditor, const std::string& settingsPath);

// "-m<name>" or "-a<name>", the home's name in UTF-8.
std::string UploaderArgument(TUploaderMode mode, const project::TItemHome& home);

struct TUploaderStart {
    std::string program;        // the uploader to start
    std::string settingsPath;   // its settings file
    TProfileCommon common;      // "Ascii", "Latitude"
    bool autoFtp = false;       // write the upload image before an automatic update
    TImageSettings image;       // for that image
    TImageEvents imageEvents;
};

// Writes the home's profile and starts the uploader. A missing uploader is
// reported with the question that offers the maker's page. Answers whether
// the uploader was started.
bool StartUploader(const TUploaderStart& start, TUploaderMode mode, const project::TItemHome& home,
                   platform::IShell& shell, platform::IQuestions& questions);

// The automatic update of one home: the upload image first when "AutoFtp"
// is on (stopping when it does not complete), then the profile and the
// uploader with "-a". Answers whether the uploader was started.
bool RunAutoUpdate(const TUploaderStart& start, project::TItemFactory& factory, project::TItemHome& home,
                   platform::IShell& shell, platform::IQuestions& questions);

}  // namespace publish
