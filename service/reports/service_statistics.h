#pragma once

#include "reports/report_frame.h"

// "维护资料查询与统计": the branch's service tickets by customer, contact, technician or
// department, by report or completion day, paid or unpaid, with their charges, collections
// and profit. Reads 维护资料视图 only.
const ReportMember &ServiceStatisticsReport(); // TZWhzlcsfrm

// The selectors of the member, in order.
enum ServiceStatisticsSelector { ConditionSelector = 0, DateKindSelector = 1 };
// The condition fields and date kinds, in the order of their lists.
enum class ServiceCondition { Customer, Contact, Technician, Department, Any };
enum class ServiceDateKind { Reported, Completed, Any };
// The radio buttons: 全部, 已收款, 未收款.
enum class ServicePayment { All, Paid, Unpaid };
