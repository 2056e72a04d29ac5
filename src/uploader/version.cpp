#include "uploader/version.h"
