/*
 * Keeps one dial-up entry name, accepted only when the system lists it, and dials or hangs up
 * through the platform interface, each step first checking the entry's live connection state.
 */
#include "uploader/dialup_session.h"

#include <algorithm>

#include "platform/dialup.h"

namespace uploader {

bool TDialupSession::SetEntry(const std::string& entry) {
    const std::vector<std::string> known = dialup_.Entries();
    if (std::find(known.begin(), known.end(), entry) == known.end()) return false;
    entry_ = entry;
    return true;
}

bool TDialupSession::Connected() const { return !entry_.empty() && dialup_.IsConnected(entry_); }

bool TDialupSession::Dial() {
    if (entry_.empty()) return false;
    // An existing connection counts as success without dialling again.
    if (Connected()) return true;
    dialup_.Dial(entry_, "", "");
    if (!Connected()) dialup_.HangUp(entry_);
    return Connected();
}

void TDialupSession::HangUp() {
    if (Connected()) dialup_.HangUp(entry_);
}

}  // namespace uploader
