// skyferry-windows: the uploader's windows. "skyferry" starts it with its
// own arguments whenever a window is needed.
#include "uploader/ui/uploader_app.h"

int main(int argc, char** argv) { return uploader::ui::RunUploaderWindows(argc, argv); }
