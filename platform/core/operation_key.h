// The identity of a callback's operation (a member or free function pointer),
// kept as raw bytes so that entries of callback lists can be compared.
#pragma once

#include <array>
#include <cstring>

namespace rt {

using OperationKey = std::array<unsigned char, 2 * sizeof(void*)>;

template <class P>
OperationKey KeyOfOperation(P p) {
  static_assert(sizeof(P) <= sizeof(OperationKey));
  OperationKey k{};
  std::memcpy(k.data(), &p, sizeof(P));
  return k;
}

}  // namespace rt
