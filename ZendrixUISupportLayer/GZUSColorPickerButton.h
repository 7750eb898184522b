#pragma once
#include <QColor>
#include <QPixmap>
#include <QWidget>

class QMenu;
class QToolButton;

// A two-part tool button for choosing a text colour: a letter icon with a bar
// in the current colour (a click opens the standard colour dialog) and an
// arrow that opens a menu of nine colours and "Choose..". Black at first.
class GZUSColorPickerButton : public QWidget {
    Q_OBJECT

public:
    explicit GZUSColorPickerButton(QWidget* parent);
    ~GZUSColorPickerButton() override;

    QColor GetColor();
    // Repaints the icon; emits nothing.
    void SetColor(const QColor& color);

signals:
    // The user chose a colour, from the menu or the dialog.
    void ColorSelectionChanged();

private slots:
    void OnColorActionTriggered();
    void DoShowColorDialog();

private:
    void AddColorAction(QColor color, QString name);
    // Paints the bar in the current colour into the kept letter pixmap and
    // sets the scaled result as the colour button's icon.
    void UpdateColorIcon();

    QToolButton* mArrowButton;
    QToolButton* mColorButton;
    QMenu* mMenu;
    QPixmap mLetterPixmap;
    QColor mColor;
};
