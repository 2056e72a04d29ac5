#pragma once
// What the main window needs of the project itself: reading, writing,
// merging and packaging the project file, and emptying it. The main window
// keeps the file name, the changed flag and the history; the session keeps
// the items.
#include <string>

#include "project/recovery_changes.h"

namespace shell {

class IProjectSession {
public:
    virtual ~IProjectSession() = default;
    // Reads the project file in place of the current project; false when it
    // cannot be read (the project is then left empty).
    virtual bool Load(const std::string& path) = 0;
    // The operations below raise common::TUserError with the message to show
    // when they fail.
    virtual void Save(const std::string& path) = 0;
    // Reads another project file and merges its items into this one.
    virtual void Import(const std::string& path) = 0;
    // Copies every source file into the folder of `projectPath`.
    virtual void PackageSave(const std::string& projectPath) = 0;
    virtual void Clear() = 0;
    virtual bool IsEmpty() const = 0;
    // After Load: the file read was converted from an old format and is
    // not the project's own file (the next save asks for a name).
    virtual bool Untitled() const { return false; }
    // Opens the project of a recovery copy with its changes in place; the
    // project file is only read. Raises project::TRecoveryStale or
    // project::TRecoveryDamaged, leaving the project empty. A session
    // without a project file of its own has nothing to restore into.
    virtual void Restore(const project::TRecoveryCopy&) {
        throw project::TRecoveryDamaged("this session keeps no project file");
    }
};

// Holds no items: loading succeeds, saving writes nothing. Stands in until
// the main window is given the real project.
class TNullProjectSession : public IProjectSession {
public:
    bool Load(const std::string&) override { return true; }
    void Save(const std::string&) override {}
    void Import(const std::string&) override {}
    void PackageSave(const std::string&) override {}
    void Clear() override {}
    bool IsEmpty() const override { return true; }
    void Restore(const project::TRecoveryCopy&) override {}
};

}  // namespace shell
