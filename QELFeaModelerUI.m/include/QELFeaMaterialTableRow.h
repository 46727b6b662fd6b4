// A table row with room for 135 cells, for material tables wider than 35 columns; cells 36 to
// 135 are published by fctCreateQELFeaMaterialTableRowSYPMetaClassBuilder.
#pragma once

#include "QELFeaBCTableModelRow.h"

// clang-format off
#define QELFEA_TABLE_ROW_CELLS_36_135(X) \
  X(36) X(37) X(38) X(39) X(40) X(41) X(42) X(43) X(44) X(45) X(46) X(47) \
  X(48) X(49) X(50) X(51) X(52) X(53) X(54) X(55) X(56) X(57) X(58) X(59) \
  X(60) X(61) X(62) X(63) X(64) X(65) X(66) X(67) X(68) X(69) X(70) X(71) \
  X(72) X(73) X(74) X(75) X(76) X(77) X(78) X(79) X(80) X(81) X(82) X(83) \
  X(84) X(85) X(86) X(87) X(88) X(89) X(90) X(91) X(92) X(93) X(94) X(95) \
  X(96) X(97) X(98) X(99) X(100) X(101) X(102) X(103) X(104) X(105) X(106) X(107) \
  X(108) X(109) X(110) X(111) X(112) X(113) X(114) X(115) X(116) X(117) X(118) X(119) \
  X(120) X(121) X(122) X(123) X(124) X(125) X(126) X(127) X(128) X(129) X(130) X(131) \
  X(132) X(133) X(134) X(135)
// clang-format on

class QELFeaMaterialTableRow : public QELFeaBCTableModelRow {
  ZOR_DECLARE_CLASS(QELFeaMaterialTableRow)
 public:
  // A row of iTable; iFlag: the cells are editable.
  QELFeaMaterialTableRow(ZORISimBCTable_var& iTable, unsigned char iFlag);
  ~QELFeaMaterialTableRow() override;

  QELFEA_TABLE_ROW_CELLS_36_135(QELFEA_TABLE_ROW_CELL_ACCESSORS)
};
ZOR_DECLARE_VAR(QELFeaMaterialTableRow)

// "QELFeaMaterialTableRowSYPMetaClassBuilder": a new ZORVidPropertyMetaClass (one reference)
// with the base row's properties and cells 36 to 135.
ZORBaseUnknown* fctCreateQELFeaMaterialTableRowSYPMetaClassBuilder();
