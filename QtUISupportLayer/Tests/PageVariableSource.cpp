#include "PageVariableSource.h"

#include <QMap>

#include <algorithm>
#include <utility>
#include <vector>

#include "GDictIterator.h"
#include "GQStringSupport.h"

namespace KitTest {

namespace {

using Parameters = std::vector<std::pair<QString, QString>>;

// The rank of a key in the written order.
int KeyRank(const QString& key)
{
    static const QStringList known = {QStringLiteral("offset"), QStringLiteral("padding"),
                                      QStringLiteral("box")};
    const int index = known.indexOf(key);
    return index < 0 ? known.size() : index;
}

void Split(const QString& text, QString& name, Parameters& parameters)
{
    const int open = text.indexOf(u'(');
    if (open < 0 || !text.endsWith(u')')) {
        name = text;
        return;
    }
    name = text.left(open);
    const QString inner = text.mid(open + 1, text.size() - open - 2);
    for (const QString& pair : inner.split(u';', Qt::SkipEmptyParts)) {
        const int equals = pair.indexOf(u'=');
        if (equals > 0)
            parameters.emplace_back(pair.left(equals), pair.mid(equals + 1));
    }
}

// The value of a key, or `absent` when there is none.
QString Value(const Parameters& parameters, const QString& key, const QString& absent = QString())
{
    for (const auto& parameter : parameters)
        if (parameter.first == key)
            return parameter.second;
    return absent;
}

// At least `digits` digits, the sign in front of them.
QString Padded(int number, int digits)
{
    const QString magnitude = QString::number(std::abs(number)).rightJustified(digits, u'0');
    return number < 0 ? u'-' + magnitude : magnitude;
}

QString BoxDimensions(const QString& box)
{
    static const QMap<QString, QString> boxes = {
        {QStringLiteral("Media"), QStringLiteral("612 x 792 pt")},
        {QStringLiteral("Crop"), QStringLiteral("595 x 842 pt")},
        {QStringLiteral("Trim"), QStringLiteral("576 x 756 pt")},
        {QStringLiteral("Bleed"), QStringLiteral("594 x 774 pt")},
        {QStringLiteral("Art"), QStringLiteral("500 x 700 pt")},
    };
    return boxes.value(box, QStringLiteral("?"));
}

}  // namespace

QStringList StandardVariables()
{
    return {QStringLiteral("%Page Number%"),
            QStringLiteral("%Page Count%"),
            QString(),
            QStringLiteral("%Page Box Dimensions%"),
            QString(),
            QStringLiteral("%Title%")};
}

void PageVariableSource::GetVariables(GTable<GString>& variables)
{
    for (const QString& variable : mVariables)
        variables.Append(GQStringSupport::ToGString(variable, true));
}

void PageVariableSource::GetPresentValue(GString& text)
{
    text = GQStringSupport::ToGString(PresentValue(GQStringSupport::ToQString(text)), true);
}

QString PageVariableSource::PresentValue(const QString& variable)
{
    QString name;
    Parameters parameters;
    Split(variable, name, parameters);
    const int offset = Value(parameters, QStringLiteral("offset")).toInt();
    const int padding = Value(parameters, QStringLiteral("padding")).toInt();
    if (name == QStringLiteral("%Page Number%"))
        return Padded(cPage + offset, padding);
    if (name == QStringLiteral("%Page Count%"))
        return Padded(cPageCount + offset, padding);
    if (name == QStringLiteral("%Page Box Dimensions%"))
        return BoxDimensions(Value(parameters, QStringLiteral("box"), QStringLiteral("Media")));
    if (name == QStringLiteral("%Title%"))
        return QStringLiteral("Annual Report");
    return variable;
}

void PageVariableSource::SplitVariable(const GString& text, GBuffer& name,
                                       GDict<GBuffer, GString>& parameters)
{
    QString qtName;
    Parameters split;
    Split(GQStringSupport::ToQString(text), qtName, split);
    name = GQStringSupport::ToGBuffer(qtName);
    parameters.RemoveAll();
    for (const auto& parameter : split)
        parameters.Set(GQStringSupport::ToGBuffer(parameter.first),
                       GQStringSupport::ToGString(parameter.second, true));
}

void PageVariableSource::JoinVariable(const GBuffer& name, const GDict<GBuffer, GString>& parameters,
                                      GString& text)
{
    Parameters pairs;
    GDictIterator<GBuffer, GString> walk(parameters);
    GBuffer key;
    GString value;
    while (walk.GetNext(key, value))
        pairs.emplace_back(GQStringSupport::ToQString(key), GQStringSupport::ToQString(value));
    std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
        const int rankA = KeyRank(a.first);
        const int rankB = KeyRank(b.first);
        return rankA != rankB ? rankA < rankB : a.first < b.first;
    });
    QString joined = GQStringSupport::ToQString(name);
    if (!pairs.empty()) {
        QStringList written;
        for (const auto& pair : pairs)
            written.append(pair.first + u'=' + pair.second);
        joined += u'(' + written.join(u';') + u')';
    }
    text = GQStringSupport::ToGString(joined, true);
}

}  // namespace KitTest
