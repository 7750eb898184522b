#pragma once
// A variable source for the picker's tests, with a syntax of its own: a
// variable is its name ("%Page Number%"), followed, when it has parameters,
// by "(key=value;key=value)" with the keys in a fixed order ("offset",
// "padding", "box", then any other in byte order). Present values come from a
// fixed document: page 7 of 12, and five page boxes in points.
#include <QString>
#include <QStringList>

#include "GQUIVariableSource.h"

namespace KitTest {

class PageVariableSource : public GQUIVariableSource {
public:
    static constexpr int cPage = 7;
    static constexpr int cPageCount = 12;

    // The variables offered, "" for a separator.
    explicit PageVariableSource(const QStringList& variables) : mVariables(variables) {}

    void GetVariables(GTable<GString>& variables) override;
    void GetPresentValue(GString& text) override;
    void SplitVariable(const GString& text, GBuffer& name,
                       GDict<GBuffer, GString>& parameters) override;
    void JoinVariable(const GBuffer& name, const GDict<GBuffer, GString>& parameters,
                      GString& text) override;

    // The same in Qt's terms.
    QString PresentValue(const QString& variable);

private:
    QStringList mVariables;
};

// "%Page Number%", "%Page Count%", a separator, "%Page Box Dimensions%", a
// separator and "%Title%".
QStringList StandardVariables();

}  // namespace KitTest
