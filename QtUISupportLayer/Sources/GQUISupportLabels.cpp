// GQUISupport::SplitLabelText: a label text around embedded widgets.
#include <QLabel>

#include "GQUISupport.h"

namespace GQUISupport {

namespace {

bool IsPlaceholderDigit(QChar c)
{
    return c >= u'1' && c <= u'9';
}

void AppendLabel(const QString& text, GTable<QWidget*>& result)
{
    if (!text.isEmpty())
        result.Append(new QLabel(text));
}

}  // namespace

void SplitLabelText(const QString& text, const GTable<QWidget*>& widgets,
                    GTable<QWidget*>& result)
{
    int start = 0;
    int from = 0;
    for (;;) {
        const int percent = text.indexOf(u'%', from);
        if (percent < 0)
            break;
        if (percent + 1 >= text.size() || !IsPlaceholderDigit(text[percent + 1])) {
            from = percent + 1;
            continue;
        }
        int end = percent;
        if (end > start && text[end - 1] == u' ')
            --end;
        AppendLabel(text.mid(start, end - start), result);
        const int digit = text[percent + 1].digitValue();
        if (digit <= widgets.GetCount())
            result.Append(widgets[digit - 1]);
        start = percent + 2;
        if (start < text.size() && text[start] == u' ')
            ++start;
        from = start;
    }
    if (start < text.size())
        AppendLabel(text.mid(start), result);
}

}  // namespace GQUISupport
