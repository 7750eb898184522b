#include "GQUILineEdit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QKeyEvent>
#include <QTextDocument>
#include <QTextEdit>

#include "GQStringSupport.h"
#include "GString.h"

GQUILineEdit::GQUILineEdit(QWidget* parent) : QLineEdit(parent) {}

GQUILineEdit::GQUILineEdit(const QString& text, QWidget* parent) : QLineEdit(text, parent) {}

bool GQUILineEdit::IsPopupVisible() const
{
    const QCompleter* completer = this->completer();
    return completer && completer->popup() && completer->popup()->isVisible();
}

void GQUILineEdit::keyPressEvent(QKeyEvent* event)
{
    if (IsPopupVisible()) {
        switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The completer, which filters the popup's keys, acts on them.
            event->ignore();
            return;
        default:
            break;
        }
    }
    QLineEdit::keyPressEvent(event);
}

bool GQUILineEdit::focusNextPrevChild(bool next)
{
    if (IsPopupVisible())
        return false;
    return QLineEdit::focusNextPrevChild(next);
}

void GQUILineEdit::SetTextIfDifferent(QLineEdit* field, const GString& text)
{
    if (GQStringSupport::ToGString(field->text(), true) != text)
        field->setText(GQStringSupport::ToQString(text));
}

void GQUILineEdit::SetTextIfDifferent(QTextEdit* field, const GString& text)
{
    if (GQStringSupport::ToGString(field->toPlainText(), true) != text)
        field->setPlainText(GQStringSupport::ToQString(text));
}

void GQUILineEdit::SetTextIfDifferent(QTextDocument* field, const GString& text)
{
    if (GQStringSupport::ToGString(field->toPlainText(), true) != text)
        field->setPlainText(GQStringSupport::ToQString(text));
}

bool GQUIIsTextEntry(QObject* object)
{
    return object && (object->inherits("QLineEdit") || object->inherits("QAbstractSpinBox"));
}

void GQUIClearTextEntryFocus(QWidget* container)
{
    QWidget* focus = QApplication::focusWidget();
    if (!container || !GQUIIsTextEntry(focus))
        return;
    for (QWidget* widget = focus; widget; widget = widget->parentWidget()) {
        if (widget == container) {
            focus->clearFocus();
            return;
        }
    }
}
