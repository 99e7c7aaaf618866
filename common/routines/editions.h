#pragma once

#include <QList>
#include <QString>

// An industry edition (一般数据表.bbid): what QOLN's menus show, named as every program names it.
struct Edition {
    int code;
    QString name;
};

// Every edition an installation can have, in code order; a new installation has code 0.
const QList<Edition> &Editions();
// The name of an edition's code; empty for a code no edition has.
QString EditionNameOf(int code);
// The code of an edition's name; -1 for a name no edition has.
int EditionCodeOf(const QString &name);
