#pragma once

#include <QMetaType>

// What kind of number a database or model value holds, by its QMetaType id.
inline bool IsIntegerType(int typeId)
{
    switch (typeId) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

inline bool IsNumberType(int typeId)
{
    return IsIntegerType(typeId) || typeId == QMetaType::Double || typeId == QMetaType::Float;
}
