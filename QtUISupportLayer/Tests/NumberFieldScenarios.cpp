#include "NumberFieldScenarios.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "GQUIDoubleSpinBox.h"
#include "GQUIDoubleValidator.h"
#include "GQUIIntSpinBox.h"
#include "GQUIIntValidator.h"

namespace KitTest {

namespace {

class Checker {
public:
    void Text(const char* step, const QString& actual, const char* expected)
    {
        if (actual != QLatin1String(expected))
            mProblems << QStringLiteral("%1: shows \"%2\", expected \"%3\"")
                             .arg(QLatin1String(step), actual, QLatin1String(expected));
    }
    void Value(const char* step, double actual, double expected)
    {
        if (actual != expected)
            mProblems << QStringLiteral("%1: holds %2, expected %3")
                             .arg(QLatin1String(step))
                             .arg(actual, 0, 'g', 17)
                             .arg(expected, 0, 'g', 17);
    }
    QStringList mProblems;
};

// Replaces the field's text by typing, as a user who selected it all.
void Type(QWidget* field, QLineEdit* edit, const char* keys)
{
    edit->selectAll();
    QTest::keyClicks(field, QLatin1String(keys));
}

void Enter(QWidget* field)
{
    QTest::keyClick(field, Qt::Key_Return);
}

void DecimalSpinBox(Checker& check, GQUIDoubleSpinBox* box)
{
    QLineEdit* edit = box->findChild<QLineEdit*>();
    Type(box, edit, "1,");
    check.Text("decimal box, 1,", edit->text(), "1.");
    QTest::keyClicks(box, QStringLiteral("5x"));
    check.Text("decimal box, 1,5x", edit->text(), "1.5");
    Enter(box);
    check.Value("decimal box, 1,5", box->value(), 1.5);
    Type(box, edit, "1.234");
    check.Text("decimal box, 1.234 typed", edit->text(), "1.234");
    Enter(box);
    check.Value("decimal box, 1.234", box->value(), 1.23);
    check.Text("decimal box, 1.234 entered", edit->text(), "1.23");
    Type(box, edit, "2,5");
    Enter(box);
    check.Value("decimal box, 2,5", box->value(), 2.5);
    Type(box, edit, "7.25");
    Enter(box);
    check.Value("decimal box, 7.25", box->value(), 7.25);
}

void IntegerSpinBox(Checker& check, GQUIIntSpinBox* box)
{
    QLineEdit* edit = box->findChild<QLineEdit*>();
    Type(box, edit, "12.7");
    check.Text("integer box, 12.7 typed", edit->text(), "127");
    edit->setText(QStringLiteral("12.7"));  // as pasted text arrives
    Enter(box);
    check.Value("integer box, 12.7", box->value(), 13);
    check.Text("integer box, 12.7 entered", edit->text(), "13");
    Type(box, edit, "007");
    Enter(box);
    check.Value("integer box, 007", box->value(), 7);
    check.Text("integer box, 007 entered", edit->text(), "7");
}

void DecimalLineEdit(Checker& check, QLineEdit* edit)
{
    edit->setValidator(new GQUIDoubleValidator(-1000, 1000, 2, edit));
    QTest::keyClicks(edit, QStringLiteral("1,2a34"));
    check.Text("decimal line edit, 1,2a34 typed", edit->text(), "1.234");
    Enter(edit);
    check.Text("decimal line edit, 1.234 entered", edit->text(), "1.23");
    edit->setText(QStringLiteral("5000"));
    Enter(edit);
    check.Text("decimal line edit, 5000 entered", edit->text(), "1000");
}

void IntegerLineEdit(Checker& check, QLineEdit* edit)
{
    edit->setValidator(new GQUIIntValidator(edit));
    QTest::keyClicks(edit, QStringLiteral("12.7"));
    check.Text("integer line edit, 12.7 typed", edit->text(), "127");
    edit->setText(QStringLiteral("12.7"));
    Enter(edit);
    check.Text("integer line edit, 12.7 entered", edit->text(), "13");
}

}  // namespace

QStringList TypedNumberProblems()
{
    Checker check;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* decimalBox = new GQUIDoubleSpinBox(&window);
    auto* integerBox = new GQUIIntSpinBox(&window);
    auto* decimalEdit = new QLineEdit(&window);
    auto* integerEdit = new QLineEdit(&window);
    for (QWidget* field : {static_cast<QWidget*>(decimalBox), static_cast<QWidget*>(integerBox),
                           static_cast<QWidget*>(decimalEdit), static_cast<QWidget*>(integerEdit)})
        layout->addWidget(field);
    window.show();
    DecimalSpinBox(check, decimalBox);
    IntegerSpinBox(check, integerBox);
    DecimalLineEdit(check, decimalEdit);
    IntegerLineEdit(check, integerEdit);
    return check.mProblems;
}

}  // namespace KitTest
