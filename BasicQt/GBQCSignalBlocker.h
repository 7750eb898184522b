#pragma once

class QObject;

// Blocks an object's signals for the blocker's life and then puts back the
// state the object had, so that nested blockers leave blocked objects blocked.
// The object must outlive the blocker and must not be null.
class GBQCSignalBlocker {
public:
    explicit GBQCSignalBlocker(QObject* object);
    explicit GBQCSignalBlocker(QObject& object);
    ~GBQCSignalBlocker();
    GBQCSignalBlocker(const GBQCSignalBlocker&) = delete;
    GBQCSignalBlocker& operator=(const GBQCSignalBlocker&) = delete;

private:
    QObject* mObject;
    bool mWasBlocked;
};
