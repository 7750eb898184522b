/*
 * A fixed-height line edit with a magnifier button on its left, whose menu holds search options
 * and a list of recent searches. Typing restarts two timers: after 200 ms search() fires, and
 * after 2500 ms the text is offered to the history. setTextNow and a chosen history entry instead
 * raise a flag, so the next textChanged searches at once. adoptMenu keeps the button's menu and
 * settingsMenu the same and routes every triggered action of that menu to search(). Option states
 * are read from checkable actions whose data holds an int type. splitSearchString turns the text
 * into quoted phrases followed by single words.
 */
#include "SearchWidgetBase.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include "SearchButton.h"
#include "SearchWidgetMenu.h"

namespace {

// The non-empty parts between matching quotes: odd positions of the split.
void AppendPhrases(const QStringList& parts, QStringList& phrases)
{
    // Fewer than three parts means no closing quote. Splitting a"b gives two parts and so no
    // phrase.
    if (parts.size() < 3)
        return;
    for (int k = 1; k < parts.size(); k += 2)
        if (!parts.at(k).isEmpty())
            phrases.append(parts.at(k));
}

}  // namespace

QStringList splitSearchString(const QString& text)
{
    QString w = text;
    QStringList result;
    const QStringList dq = text.split(QLatin1Char('"'), Qt::KeepEmptyParts);
    const QStringList sq = text.split(QLatin1Char('\''), Qt::KeepEmptyParts);
    // When both kinds of quote occur, there are no phrases and all quotes become spaces. Otherwise
    // phrases are taken from either kind.
    if (dq.size() >= 2 && sq.size() >= 2) {
        w.replace(QLatin1Char('\''), QLatin1Char(' '));
        w.replace(QLatin1Char('"'), QLatin1Char(' '));
    } else {
        // foo "bar baz" qux splits by double quotes into "foo ", "bar baz" and " qux", so the
        // phrase is bar baz.
        AppendPhrases(dq, result);
        AppendPhrases(sq, result);
        for (const QString& phrase : result)
            w.replace(phrase, QStringLiteral(" "), Qt::CaseSensitive);
    }
    // Commas, semicolons and any quotes left over separate words like spaces.
    for (QChar c : {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\''), QLatin1Char('"')})
        w.replace(c, QLatin1Char(' '));
    // Phrases come first and then words; for the example the result is bar baz, foo, qux.
    result += w.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return result;
}

SearchWidgetBase::SearchWidgetBase(QWidget* parent, int width) : ExLineEdit(parent)
{
    setFixedSize(width, 21);
    // The button must exist before setMenu, which reads its menu.
    searchButton = new SearchButton(this);
    searchButton->setFixedSize(23, 23);
    setLeftWidget(searchButton);
    setMenu(new SearchWidgetMenu(this));

    // Neither timer has a parent; the destructor deletes both.
    searchTimer = new QTimer;
    searchTimer->setSingleShot(true);
    historyTimer = new QTimer;

    // Every text change goes through beginSearch, including the change setTextNow makes.
    connect(lineEdit, SIGNAL(textChanged( const QString & )), this, SLOT(beginSearch()));
    connect(searchTimer, SIGNAL(timeout()), this, SIGNAL(search()));
    connect(historyTimer, SIGNAL(timeout()), this, SLOT(historyAdd()));
}

// The settings menu may have gone already (its owner deleted it, or it is
// a child of the search button); the guard leaves such a menu alone.
SearchWidgetBase::~SearchWidgetBase()
{
    delete searchButton;
    delete settingsMenu.data();
    delete searchTimer;
    delete historyTimer;
}

QString SearchWidgetBase::text() const
{
    return lineEdit->text();
}

void SearchWidgetBase::setTextNow(const QString& text)
{
    // beginSearch consumes this flag on the textChanged that setText emits.
    searchNow = true;
    lineEdit->setText(text);
}

void SearchWidgetBase::setWidth(int width)
{
    setFixedSize(width, 21);
    updateGeometries();
}

QMenu* SearchWidgetBase::menu()
{
    // A missing menu is created on demand as a child of the button.
    if (!searchButton->menu) {
        adoptMenu(new QMenu(searchButton));
        if (isVisible())
            updateGeometries();
    }
    return searchButton->menu;
}

void SearchWidgetBase::setMenu(QMenu* menu)
{
    QMenu* old = searchButton->menu;
    // deleteLater defers deleting the replaced menu to the event loop; passing the current menu
    // again keeps it.
    if (old && old != menu)
        old->deleteLater();
    adoptMenu(menu);
    updateGeometries();
}

// The button's menu is the settings menu: options are looked up there and
// choosing any of its entries searches.
void SearchWidgetBase::adoptMenu(QMenu* menu)
{
    // Connections change only when the menu really changes. History actions are forgotten because
    // they belong to the old menu.
    if (settingsMenu != menu) {
        if (settingsMenu)
            disconnect(settingsMenu, SIGNAL(triggered( QAction* )), this, SIGNAL(search()));
        historyActions.clear();
        settingsMenu = menu;
        if (menu)
            connect(menu, SIGNAL(triggered( QAction* )), this, SIGNAL(search()));
    }
    searchButton->menu = menu;
    searchButton->update();
}

QAction* SearchWidgetBase::findSettingsAction(int type) const
{
    if (!settingsMenu)
        return nullptr;
    const QVariant wanted(type);
    for (QAction* action : settingsMenu->actions())
        if (action->data() == wanted)
            return action;
    return nullptr;
}

QStringList SearchWidgetBase::getSearchStringList()
{
    return splitSearchString(text());
}

bool SearchWidgetBase::getSearchSettings(int type)
{
    const QAction* action = findSettingsAction(type);
    // A missing option reads as unchecked.
    return action && action->isChecked();
}

void SearchWidgetBase::beginSearch()
{
    // The flag holds for one change only: that change searches at once, starts no timer, and never
    // adds a history entry.
    if (searchNow) {
        emit search();
        searchNow = false;
        return;
    }
    // Each keystroke pushes both deadlines back, so a search fires 200 ms after typing stops.
    searchTimer->stop();
    searchTimer->start(200);
    historyTimer->stop();
    historyTimer->start(2500);
}

void SearchWidgetBase::clear()
{
    lineEdit->clear();
}

int SearchWidgetBase::maxHistoryCount() const
{
    return historyLimit;
}

void SearchWidgetBase::setMaxHistoryCount(int count)
{
    // Only a shrink trims the menu, dropping the oldest entries from the end. A limit of 3 with 5
    // entries keeps the newest 3.
    if (count < historyLimit)
        while (historyActions.size() > count && !historyActions.isEmpty())
            takeOffMenu(historyActions.takeLast());
    historyLimit = count;
}

void SearchWidgetBase::setHistory(const QStringList& history)
{
    QStringList kept = history;
    // Only the first historyLimit entries are kept. They are appended to the menu after any
    // history already there.
    while (kept.size() > historyLimit && !kept.isEmpty())
        kept.removeLast();
    QMenu* settings = menu();
    for (const QString& entry : kept) {
        auto* action = new QAction(entry, settings);
        settings->addAction(action);
        connect(action, SIGNAL(triggered()), this, SLOT(historyAction()));
        historyActions.append(action);
    }
}

void SearchWidgetBase::historyAdd()
{
    const QString current = text();
    // A limit of 0 turns the history off, and empty text is never recorded.
    if (historyLimit == 0 || current.isEmpty())
        return;
    QStringList texts;
    for (const QAction* action : historyActions) {
        // Duplicates are compared case-insensitively: with foo present, Foo adds nothing.
        if (action->text().compare(current, Qt::CaseInsensitive) == 0)
            return;
        texts.append(action->text());
    }
    // The oldest leaves the menu but stays a child of the widget.
    if (historyActions.size() >= historyLimit && !historyActions.isEmpty()) {
        takeOffMenu(historyActions.takeLast());
        texts.removeLast();
    }
    // A null action means the menu was empty. Nothing is announced then, though a full history has
    // already lost its oldest entry.
    QAction* action = insertFirstHistoryAction(current);
    if (!action)
        return;
    connect(action, SIGNAL(triggered()), this, SLOT(historyAction()));
    historyActions.prepend(action);
    texts.prepend(current);
    // Subclasses get the texts newest first.
    historyChanged(texts);
}

// The new recent search goes above the others; the first one goes above
// the options, with a separator between, and none goes into an empty menu.
QAction* SearchWidgetBase::insertFirstHistoryAction(const QString& text)
{
    auto* action = new QAction(text, this);
    QMenu* settings = menu();
    // Later entries go in front of the current newest one.
    if (!historyActions.isEmpty()) {
        settings->insertAction(historyActions.first(), action);
        return action;
    }
    const QList<QAction*> actions = settings->actions();
    if (actions.isEmpty()) {
        delete action;
        return nullptr;
    }
    // The action goes before the first option, then a separator between them: entry, separator,
    // options.
    settings->insertAction(actions.first(), action);
    settings->insertSeparator(actions.first());
    return action;
}

void SearchWidgetBase::takeOffMenu(QAction* action)
{
    if (settingsMenu)
        settingsMenu->removeAction(action);
}

void SearchWidgetBase::historyAction()
{
    // sender() is the history action that was chosen. Setting its text searches at once through
    // the flag.
    if (auto* action = qobject_cast<QAction*>(sender()))
        setTextNow(action->text());
}

void SearchWidgetBase::historyChanged(const QStringList&) {}
