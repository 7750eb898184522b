#pragma once
// Checks of the methods a kit class declares in its own meta-object, for the
// tests of the collapsible widgets.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QMetaMethod>
#include <QMetaObject>

#include <vector>

struct MethodRow {
    QMetaMethod::MethodType kind;
    QMetaMethod::Access access;
    const char* signature;
    QList<QByteArray> parameterNames;
};

// The methods a class declares itself, in the order of its meta-object.
inline void ExpectOwnMethods(const QMetaObject& meta, const char* className,
                             const std::vector<MethodRow>& rows)
{
    EXPECT_STREQ(meta.className(), className);
    ASSERT_EQ(meta.methodCount() - meta.methodOffset(), int(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        const QMetaMethod method = meta.method(meta.methodOffset() + int(i));
        SCOPED_TRACE(rows[i].signature);
        EXPECT_EQ(method.methodType(), rows[i].kind);
        EXPECT_EQ(method.access(), rows[i].access);
        EXPECT_EQ(method.methodSignature(), QByteArray(rows[i].signature));
        EXPECT_EQ(method.parameterNames(), rows[i].parameterNames);
    }
}
