// A short sequence kept inline up to N elements and in a vector beyond: per-row lists of a
// few pointers or cookies allocate nothing, so building and destroying large panels stays
// cheap (bench/bench_values). The overflow vector is held by pointer, so that an inline
// list costs its elements, one pointer and a count.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

template <class T, size_t N>
class QELFeaSmallVector {
 public:
  QELFeaSmallVector() = default;
  QELFeaSmallVector(const QELFeaSmallVector& iOther)
      : _inline(iOther._inline),
        _more(iOther._more ? std::make_unique<std::vector<T>>(*iOther._more) : nullptr),
        _size(iOther._size) {}
  QELFeaSmallVector& operator=(const QELFeaSmallVector& iOther) {
    if (this != &iOther) {
      QELFeaSmallVector copy(iOther);
      *this = std::move(copy);
    }
    return *this;
  }
  QELFeaSmallVector(QELFeaSmallVector&& ioOther) noexcept
      : _inline(ioOther._inline),
        _more(std::move(ioOther._more)),
        _size(std::exchange(ioOther._size, 0)) {}
  QELFeaSmallVector& operator=(QELFeaSmallVector&& ioOther) noexcept {
    if (this != &ioOther) {
      _inline = ioOther._inline;
      _more = std::move(ioOther._more);
      _size = std::exchange(ioOther._size, 0);
    }
    return *this;
  }

  size_t size() const { return _size; }
  bool empty() const { return _size == 0; }
  T& operator[](size_t iIndex) { return iIndex < N ? _inline[iIndex] : (*_more)[iIndex - N]; }
  const T& operator[](size_t iIndex) const {
    return iIndex < N ? _inline[iIndex] : (*_more)[iIndex - N];
  }
  T& back() { return (*this)[_size - 1]; }
  void push_back(const T& iValue) {
    if (_size < N) {
      _inline[_size] = iValue;
    } else {
      if (!_more) _more = std::make_unique<std::vector<T>>();
      _more->push_back(iValue);
    }
    ++_size;
  }
  void pop_back() {
    if (_size > N) _more->pop_back();
    --_size;
  }
  void clear() {
    _more.reset();
    _size = 0;
  }
  void resize_down(size_t iSize) {
    while (_size > iSize) pop_back();
  }
  bool contains(const T& iValue) const {
    for (size_t k = 0; k < _size; ++k)
      if ((*this)[k] == iValue) return true;
    return false;
  }

 private:
  std::array<T, N> _inline {};
  std::unique_ptr<std::vector<T>> _more;  // the elements past N, null while none were
  std::uint32_t _size = 0;
};
