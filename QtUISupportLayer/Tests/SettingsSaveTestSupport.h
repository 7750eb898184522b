#pragma once
// A save into a settings file that runs out of room, checked the same way for
// every kind of save: the earlier file stays whole and nothing is left beside
// it.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "TestLimits.h"

inline QByteArray SettingsFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

inline void PutSettingsFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// What the file's folder holds, hidden entries included, in name order.
inline std::string SettingsFolderEntries(const QString& path)
{
    return QDir(QFileInfo(path).absolutePath())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)
        .join(QStringLiteral(", "))
        .toStdString();
}

// `save` writes into the settings file at `path`, which holds what it should
// keep. Run once with room, it gives the whole new file; then, with the
// earlier file put back, it runs under a write limit below both files' sizes
// and, when the new file is the larger, under one between the two sizes
// (where Qt reports no error and installs the short file). Each time the
// earlier file must stay as it was and alone in its folder. Run with room
// again, the save writes the whole new file.
inline void ExpectSavesOutOfRoomKeepTheEarlierFile(const QString& path, const std::function<void()>& save)
{
    const QByteArray before = SettingsFileBytes(path);
    ASSERT_NE(before, QByteArray("<no file>"));
    save();
    const QByteArray whole = SettingsFileBytes(path);
    ASSERT_NE(whole, before);
    std::vector<std::pair<std::string, int>> limits = {
        {"below both files", std::min(before.size(), whole.size()) - 20}};
    if (whole.size() > before.size() + 20)
        limits.push_back({"below the new file only", (before.size() + whole.size()) / 2});
    for (const auto& limit : limits) {
        SCOPED_TRACE(limit.first + ", " + std::to_string(limit.second) + " bytes");
        PutSettingsFileBytes(path, before);
        {
            FileSizeLimit room(rlim_t(limit.second));
            save();
        }
        EXPECT_EQ(SettingsFileBytes(path).toStdString(), before.toStdString());
        EXPECT_EQ(SettingsFolderEntries(path), QFileInfo(path).fileName().toStdString());
        save();
        EXPECT_EQ(SettingsFileBytes(path).toStdString(), whole.toStdString());
    }
}
