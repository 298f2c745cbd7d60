#pragma once
// Rokuyo by civil date behind a plain C-style signature, for callers that only
// want the index: writes it (0 先勝 … 5 赤口) into result[0]. `flag` is part of
// that signature and ignored. Returns 0 on success, 1 for a date outside
// 1873-01-01 … 2100-12-31 or an invalid one, 2 for a null result pointer; on
// failure result is left untouched.

namespace rupa::platform {

int GetRokuyo(int year, int month, int day, int flag, short* result);

} // namespace rupa::platform
