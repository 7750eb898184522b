#pragma once
#include <QAbstractButton>
#include <QString>

class ExLineEdit;

// The round clear button of ExLineEdit, shown only while there is text.
class ClearButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ClearButton(ExLineEdit* parent);

public slots:
    void textChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
};
