#pragma once
// The engine's own float sin, cos, tan, their inverses, exp and pow: the same bits on every
// platform, build and optimisation level, because they use nothing but +, -, *, / and the exact
// operations (sqrt, trunc, fabs) that IEEE 754 rounds the same everywhere. The C library's
// versions differ by an ulp between libraries (glibc, musl, the web's), and a camera turned by
// one ulp can pick another touch. Each is within 1 ulp of the true value for every float
// argument (nearly always the correctly rounded float); angles are radians.
//
// std::sqrt needs no replacement: IEEE 754 requires it correctly rounded.

namespace engine {

float Sin(float x);
float Cos(float x);
float Tan(float x);
float Asin(float x);  // NaN outside [-1, 1]
float Acos(float x);  // NaN outside [-1, 1]
float Atan(float x);
float Atan2(float y, float x);  // C's quadrants and signed zeros, infinities included
float Exp(float x);
float Exp2(float x);
float Pow(float x, float y);  // C's special cases (pow(x, 0) == 1, negative bases, ...)

}  // namespace engine
