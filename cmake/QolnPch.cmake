# Precompiled headers: built once per build tree and reused by every target (see docs/DECISIONS.md,
# "Build"). GCC takes a precompiled header only where the macros its headers test and the code
# flags (-O, -g, -fPIC, -std) match the ones it was built with; -Werror=invalid-pch makes a target
# that would silently parse everything again fail instead.

# Headers most files include, directly or through our own headers. Only headers from outside the
# project: a change to one of ours must not rebuild everything.
set(QOLN_PCH_HEADERS
    <functional> <memory> <optional> <stdexcept> <vector>
    <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QHash> <QList> <QObject> <QString>
    <QStringList> <QVariant> <QVariantMap>
    <QSqlDatabase> <QSqlError> <QSqlQuery> <QSqlRecord>)

# qoln_pch_donor(name LINK ... HEADERS ...): a target that only builds a precompiled header.
function(qoln_pch_donor name)
  cmake_parse_arguments(ARG "" "" "LINK;HEADERS" ${ARGN})
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp CONTENT "")
  add_library(${name} OBJECT ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LINK})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

qoln_pch_donor(qoln_pch LINK Qt6::Core Qt6::Sql HEADERS ${QOLN_PCH_HEADERS})

# qoln_use_pch(target [FROM donor]): the target compiles with the donor's precompiled header
# (qoln_pch unless told).
function(qoln_use_pch target)
  cmake_parse_arguments(ARG "" "FROM" "" ${ARGN})
  if(NOT ARG_FROM)
    set(ARG_FROM qoln_pch)
  endif()
  target_precompile_headers(${target} REUSE_FROM ${ARG_FROM})
  target_compile_options(${target} PRIVATE -Werror=invalid-pch)
endfunction()
