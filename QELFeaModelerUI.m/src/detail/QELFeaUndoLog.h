// An undo log for work done in several registrations: each registration pushes its own
// inverse, and the inverses run last first unless the work succeeds and releases the log.
#pragma once

#include <functional>
#include <utility>
#include <vector>

class QELFeaUndoLog {
 public:
  QELFeaUndoLog() = default;
  QELFeaUndoLog(const QELFeaUndoLog&) = delete;
  QELFeaUndoLog& operator=(const QELFeaUndoLog&) = delete;
  ~QELFeaUndoLog() { Undo(); }

  void Push(std::function<void()> iInverse) { _inverses.push_back(std::move(iInverse)); }
  // The work succeeded: nothing is undone.
  void Release() { _inverses.clear(); }
  void Undo() {
    while (!_inverses.empty()) {
      std::function<void()> inverse = std::move(_inverses.back());
      _inverses.pop_back();
      inverse();
    }
  }

 private:
  std::vector<std::function<void()>> _inverses;
};
