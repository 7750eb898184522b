#pragma once
#include <QString>

#include <vector>

namespace Quorvel {

class FileHandler;

// The one way FileHandler replaces what stands at a path: the old entry (and
// the companion of a file or folder, which the replacement brings or the old
// one's removal takes) is renamed aside under a name of its own, the caller
// puts the new one in place, and only when the new one is whole is the old
// one removed. A replace that fails puts back what it set aside, once the
// caller has taken away what it made; a crash leaves the old entry under its
// own name or under its aside name next to it.
//
// Aside names are ".~old_" + a random hexadecimal number + "~" + the name (cut
// to the file system's 255 units): never a hidden ".~#~" name, whose stale
// entries the handler removes before it reuses them, so that an old entry set
// aside is only ever removed by the replace that set it aside.
class FileHandlerReplace {
public:
    // `operation` names the handler's operation in log lines.
    FileHandlerReplace(FileHandler& handler, const char* operation);
    // A replace that ends without Finish has failed: what is still aside goes
    // back. The caller has taken away the entry it made at the target by
    // then; a companion there is this replace's own and goes.
    ~FileHandlerReplace();
    FileHandlerReplace(const FileHandlerReplace&) = delete;
    FileHandlerReplace& operator=(const FileHandlerReplace&) = delete;

    // Renames what stands at `target` aside, retried as the removal it stands
    // for would be: twenty times, 500 ms apart, while the failure may pass.
    // `source`, the entry copied or moved onto `target`, is never set aside.
    // True when nothing stands there or it is aside; false leaves it in place.
    // A companion that cannot be set aside stays where it is, as its removal
    // would have left it. A companion at the target's companion name goes
    // aside even when nothing stands at `target`, so that the new entry
    // never pairs with it; it counts as a companion of the new entry's kind.
    bool MoveAside(const QString& target, const QString& source);
    // The new entry is whole in its place: removes what was set aside, except
    // the companion of a folder when the new folder brought none (removing a
    // folder never takes its companion), which goes back. Inside a move
    // between volumes of `source` the move's scope takes it over instead.
    void Finish();

    class MoveScope;

private:
    struct Aside {
        QString original;  // absolute path
        QString aside;  // absolute path
        bool companion;
        bool keptByRemoval;  // a folder's companion
    };

    bool SetAside(const QString& path, bool folder, bool companion, bool keptByRemoval);
    static void Drop(FileHandler& handler, const char* operation, std::vector<Aside>& asides);
    static void Restore(FileHandler& handler, const char* operation, std::vector<Aside>& asides);
    static bool MoveBack(FileHandler& handler, const char* operation, const Aside& aside);

    FileHandler& mHandler;
    const char* mOperation;
    QString mSource;
    std::vector<Aside> mAsides;
};

// A move between volumes copies its source and then removes it. Open around
// both, the scope takes over what the copy's replace set aside, so that the
// old destination stays aside until the source is gone: a move whose source
// cannot be removed takes its copy away and puts the old destination back.
// One scope per move, on the thread that moves.
class FileHandlerReplace::MoveScope {
public:
    MoveScope(FileHandler& handler, const char* operation, const QString& source);
    // Puts back what it still holds unless Finish ran: the copy is taken
    // away by then.
    ~MoveScope();
    MoveScope(const MoveScope&) = delete;
    MoveScope& operator=(const MoveScope&) = delete;

    // The source is gone: removes what the copy set aside.
    void Finish();

private:
    friend class FileHandlerReplace;

    FileHandler& mHandler;
    const char* mOperation;
    QString mSource;
    std::vector<Aside> mAsides;
    MoveScope* mOuter;
};

}  // namespace Quorvel
