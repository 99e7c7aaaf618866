#pragma once

#include "common/report/print_document.h"
#include "common/report/report_source.h"

class DataModule;
class Dataset;
class Messages;
struct Session;

// The rights of the goods windows' print commands, checked and told when missing (the labels
// and the picture catalogue have none of their own).
RightChecker GoodsPrintRights(Session &session, DataModule &dm, Messages &messages);

// The visible rows of a goods list with each goods' picture as the field "图片" (the JPEG data
// of its 图片库 row from its start marker; empty when it has none), read when printed.
ReportSourcePtr WithGoodsPictures(const Dataset *goods, DataModule &dm);
