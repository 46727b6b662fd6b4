// What the table frames keep and test alike: the columns their read-only state has locked, the
// words that ask them to show the table again, and the bound on their minimum of rows.
//
// The base frame hands a frame only the names whose read-only state changed. Gathering them
// here gives the whole state whatever the order of the requests: the view is disabled while
// every column of the table is locked; otherwise only the cells of locked columns refuse edits.
#pragma once

#include <set>
#include <string>

#include "ZORBase.h"

class QELFeaTableLocks {
 public:
  void Change(bool iReadOnly, const ZORListValZORString& iNames) {
    for (const ZORString& name : iNames)
      if (iReadOnly)
        _names.insert(name.str());
      else
        _names.erase(name.str());
  }
  bool IsLocked(const ZORString& iName) const { return _names.count(iName.str()) != 0; }
  // Every one of the columns (at least one) is locked.
  bool AllLocked(const ZORListValZORString& iColumnNames) const {
    if (iColumnNames.IsEmpty()) return false;
    for (const ZORString& name : iColumnNames)
      if (!IsLocked(name)) return false;
    return true;
  }
  bool AnyLocked(const ZORListValZORString& iColumnNames) const {
    for (const ZORString& name : iColumnNames)
      if (IsLocked(name)) return true;
    return false;
  }

 private:
  std::set<std::string> _names;
};

// "_All" anywhere in the list, or the one entry "UndoOrRedo": the table changed behind the
// frame, which shows it again.
inline bool QELFeaIsTableRefresh(const ZORListValZORString& iAttrNames) {
  return iAttrNames.Locate("_All") || (iAttrNames.Size() == 1 && iAttrNames[1] == "UndoOrRedo");
}

// The most empty rows a resource's "DefaultNumRows" may ask for; a larger number gives this.
inline constexpr int kQELFeaMaxDefaultRows = 1000;
