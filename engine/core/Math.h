/*
 * Provides small value types for 2D work: vectors, colours, rectangles and affine transforms, all
 * in single-precision floats. A transform can be built from position, angle and scale, chained by
 * multiplication and inverted. Applying it to a point includes the translation, while applying it
 * to a vector leaves the translation out, as directions and offsets need.
 */
#pragma once
#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
};

// Colour as RGBA floats in [0, 1].
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// Axis-aligned rectangle by its minimum corner and size.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    // All four edges count as inside, so two rectangles sharing an edge both contain a point on
    // it.
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    constexpr bool operator==(const Rect&) const = default;
};

// 2D affine transform: p' = M p + t.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1;  // [a b; c d]
    Vec2 t;
    Vec2 Apply(Vec2 p) const { return {a * p.x + b * p.y + t.x, c * p.x + d * p.y + t.y}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + b * v.y, c * v.x + d * v.y}; }
    // The product applies o first and then this transform, so a parent's transform goes on the
    // left of its child's.
    Affine2 operator*(const Affine2& o) const {
        Affine2 r;
        r.a = a * o.a + b * o.c; r.b = a * o.b + b * o.d;
        r.c = c * o.a + d * o.c; r.d = c * o.b + d * o.d;
        r.t = Apply(o.t);
        return r;
    }
    Affine2 Inverse() const {
        float det = a * d - b * c;
        // A zero determinant, for instance from a zero scale on one axis, has no inverse; the
        // identity is returned instead.
        if (det == 0) return {};
        Affine2 r;
        r.a = d / det; r.b = -b / det; r.c = -c / det; r.d = a / det;
        // Solving p' = M p + t for p puts the inverse matrix on both p' and -t, so the new
        // translation is the old one mapped by the inverse and negated.
        r.t = {-(r.a * t.x + r.b * t.y), -(r.c * t.x + r.d * t.y)};
        return r;
    }
    static Affine2 TRS(Vec2 pos, float degrees, Vec2 scale) {
        float rad = degrees * 3.14159265358979f / 180.0f;
        float cs = std::cos(rad), sn = std::sin(rad);
        Affine2 m;
        // Scale acts first, then rotation, then translation: with 90 degrees, scale (2, 1) and
        // position (5, 0), the point (1, 0) goes to (2, 0), (0, 2) and finally (5, 2), up to
        // rounding.
        m.a = cs * scale.x; m.b = -sn * scale.y;
        m.c = sn * scale.x; m.d = cs * scale.y;
        m.t = pos;
        return m;
    }
};

}  // namespace engine
