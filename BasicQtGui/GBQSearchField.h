#pragma once
#include <QAbstractButton>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class QAction;
class QLineEdit;
class QMenu;
class QMouseEvent;
class QPaintEvent;
class QResizeEvent;

// A rounded search box: a line edit with a magnifier at its left that opens
// a menu of recent searches (above any actions the owner adds) and a round
// clear button at its right. searchTextChanged() fires when typed text has
// stood still for 500 ms, or at once when the program sets the text, the
// clear button empties it or a recent search is picked. Each such commit
// also puts the text at the front of an in-memory history; the owner keeps
// it elsewhere through history() and setHistory().
class GBQSearchField : public QWidget {
    Q_OBJECT
public:
    class ClearButton;
    class MenuButton;

    explicit GBQSearchField(QWidget* parent = nullptr);
    // The same, with the width fixed.
    GBQSearchField(QWidget* parent, int width);

    QString searchText() const;
    // Commits at once when the text differs from the one shown.
    void setSearchText(const QString& text);
    QString placeholderText() const;
    void setPlaceholderText(const QString& text);

    // While disabled, commits still signal but leave the history alone.
    void setHistoryEnabled(bool enabled);
    // Takes effect at the next commit or setHistory().
    void setMaxHistoryCount(int count);
    QStringList history() const;
    void setHistory(const QStringList& history);

    // Owner actions sit below the history, after one separator.
    QAction* addMenuAction(const QString& text);
    QAction* addMenuSeparator();
    // Removes every owner action and separator; the history stays.
    void clearMenuActions();

    // The width sizeHint() reports; below 0 the layout's width is used.
    void setPreferredWidth(int width);
    QSize sizeHint() const override;

signals:
    void searchTextChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void searchTextChangedInternal();
    void searchTextCommit();
    void clearSearchText();
    void historyActionTriggered();

private:
    void addToHistory();
    void ensureMenu();
    void rebuildHistoryMenu();
    void removeHistoryActions(bool* removedAny);
    void layoutButtons();
    void updateStyleSheet();

    QLineEdit* lineEdit = nullptr;
    QMenu* historyMenu = nullptr;
    QStringList historyList;
    int maxHistoryCount = 10;
    bool historyEnabled = true;
    ClearButton* clearButton = nullptr;
    MenuButton* menuButton = nullptr;
    QTimer commitTimer;
    bool delayCommit = true;
    int preferredWidth = -1;
};

// The round button with an X that empties the field.
class GBQSearchField::ClearButton : public QAbstractButton {
public:
    explicit ClearButton(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The magnifier; it pops up the field's menu once that holds an action.
class GBQSearchField::MenuButton : public QAbstractButton {
public:
    explicit MenuButton(QWidget* parent);

    // Not owned: the field's menu.
    QMenu* menu = nullptr;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// How many leading characters the two texts share.
int commonPrefixLength(const QString& first, const QString& second);
