#pragma once
#include <QString>
#include <QWidget>

// The interface of a search field that other widgets may offer: it tells
// when its search text changed and takes the text and the text shown while
// it is empty. The library holds no implementation.
class GBQSearchFieldImp : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual QString searchText() const = 0;
    virtual QString inactiveText() const = 0;
    // Empties the field as the user would, so that the change is signalled.
    virtual void clearSearchText() = 0;

signals:
    void searchTextChanged();

public slots:
    virtual void setSearchText(QString inValue) = 0;
    virtual void setInactiveText(QString inValue) = 0;
};
