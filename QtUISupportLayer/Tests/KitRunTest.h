#pragma once
// A fixture for the kit's own windows: the kit started as the host starts it
// (so its texts and services are there), "UIGeometrySettings.ini" in the
// sandbox's C:/Prefs/Kit, the host's four window hooks recorded, and the
// cursor in the middle of the primary screen.
#include <gtest/gtest.h>

#include <windows.h>

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QString>

#include <vector>

#include "GFileSystemBase.h"
#include "GPathName.h"
#include "GQUILayer.h"
#include "GString.h"
#include "GUserMessage.h"
#include "PWin32FileSystemImp.h"

namespace KitTest {

// What the host's hooks heard, in order: 'b'/'e' modal begin/end, 's'/'h'
// non-modal show/hide, each with the window's handle.
struct HookCall {
    char hook;
    HWND window;
    bool operator==(const HookCall& other) const
    {
        return hook == other.hook && window == other.window;
    }
};

inline std::vector<HookCall>& HeardHooks()
{
    static std::vector<HookCall> heard;
    return heard;
}

template <char Hook>
void RecordHook(HWND window)
{
    HeardHooks().push_back({Hook, window});
}

// The hooks' letters alone, in order.
inline std::string HookLetters()
{
    std::string letters;
    for (const HookCall& call : HeardHooks())
        letters += call.hook;
    return letters;
}

class RunningKitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeardHooks().clear();
        ASSERT_TRUE(GQUILayer::Initialize());
        mKitStarted = true;
        GFileSystemBase<PWin32FileSystemImp>::AddSpecialPath(36, GPathName("C:/Prefs/Kit"));
        mSettingsFile = QString::fromLocal8Bit(qgetenv("STANDIN_ROOT")) +
                        QStringLiteral("/drive_c/Prefs/Kit/UIGeometrySettings.ini");
        QDir().mkpath(QFileInfo(mSettingsFile).absolutePath());
        GQUILayer::SetModalBeginHook(RecordHook<'b'>);
        GQUILayer::SetModalEndHook(RecordHook<'e'>);
        GQUILayer::SetNonModalShowHook(RecordHook<'s'>);
        GQUILayer::SetNonModalHideHook(RecordHook<'h'>);
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().center());
    }

    void TearDown() override
    {
        StopKit();
        GUserMessage::SetInstance(nullptr);
    }

    // The kit's last stop, which also clears the hooks and the host's wrapper.
    void StopKit()
    {
        if (!mKitStarted)
            return;
        mKitStarted = false;
        GQUILayer::Finalize();
    }

    // Whether the geometry file holds the key ("Group/name").
    bool SettingsFileHolds(const QString& key) const
    {
        QFile file(mSettingsFile);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QString group = key.section(u'/', 0, 0);
        const QString name = key.section(u'/', 1);
        bool inGroup = false;
        for (const QByteArray& raw : file.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.startsWith(u'['))
                inGroup = line == u'[' + group + u']';
            else if (inGroup && line.startsWith(name + u'='))
                return true;
        }
        return false;
    }

    QString mSettingsFile;
    bool mKitStarted = false;
};

}  // namespace KitTest
