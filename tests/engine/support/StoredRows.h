#pragma once

#include "store/Database.h"

#include <QString>

// What the store holds, read on the program's own connection.
int storedRecords(const Database& db);
// A settings row's stored value, or "<no row>".
QString storedRow(const Database& db, const QString& key);
QString storedGoal(const Database& db);
