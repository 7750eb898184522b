#pragma once
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "ExLineEdit.h"

class QAction;
class QMenu;
class QTimer;
class SearchButton;

// The base of search boxes with options: a rounded field whose magnifier
// opens a settings menu (checkable options a subclass adds, each carrying
// its type as data, and recent searches at the top). search() asks the
// owner to search 200 ms after typing stops, at once when a recent search
// is picked and whenever a menu entry is chosen; the owner then reads
// getSearchStringList() and getSearchSettings(). A text that has stood for
// 2.5 s joins the recent searches when a history limit is set.
class SearchWidgetBase : public ExLineEdit {
    Q_OBJECT
public:
    SearchWidgetBase(QWidget* parent, int width);
    ~SearchWidgetBase() override;

    QString text() const;
    // Sets the text so that the change searches at once.
    void setTextNow(const QString& text);
    void setWidth(int width);

    // The settings menu; made when the widget has none.
    QMenu* menu();
    // Replaces the settings menu: options are looked up in the new one, its
    // choices search, and the old one is deleted later. The recent searches
    // stayed in the old menu, so the list starts again.
    void setMenu(QMenu* menu);
    // The first option whose data is the type, or null.
    QAction* findSettingsAction(int type) const;

    int maxHistoryCount() const;
    // Lowering the limit drops the oldest recent searches.
    void setMaxHistoryCount(int count);
    // Appends the texts, within the limit, at the end of the menu.
    void setHistory(const QStringList& history);

signals:
    void search();

public slots:
    QStringList getSearchStringList();
    bool getSearchSettings(int type);
    void beginSearch();
    void clear();

protected slots:
    void historyAdd();
    void historyAction();

protected:
    // Called after a recent search was added, with every recent text, most
    // recent first.
    virtual void historyChanged(const QStringList& history);

private:
    void adoptMenu(QMenu* menu);
    void takeOffMenu(QAction* action);
    QAction* insertFirstHistoryAction(const QString& text);

    QPointer<QMenu> settingsMenu;
    SearchButton* searchButton = nullptr;
    QTimer* searchTimer = nullptr;
    QTimer* historyTimer = nullptr;
    bool searchNow = false;
    QList<QAction*> historyActions;
    int historyLimit = 0;
};

// Splits a search text into phrases and words: text in matching double
// quotes or apostrophes is one phrase (listed first, and every occurrence of
// it leaves the text), the rest splits at blanks, commas and semicolons. A
// text holding both kinds of quote has no phrases: its quotes are blanks.
QStringList splitSearchString(const QString& text);
