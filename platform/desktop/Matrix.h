#pragma once

#include <array>

#include "engine/Math.h"

namespace desktop {

// A 4x4 matrix in OpenGL's column-major order: m[column * 4 + row].
struct Matrix4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4 Identity() { return {}; }
    static Matrix4 Translation(engine::Vector3 t);
    static Matrix4 Scaling(engine::Vector3 s);
    static Matrix4 Rotation(engine::Quaternion q);
    // Position, rotation, then scale applied first: T * R * S.
    static Matrix4 Pose(engine::Vector3 position, engine::Quaternion rotation,
                        engine::Vector3 scale = engine::Vector3::one());
    // Right-handed clip space from our left-handed world (X right, Y up, Z forward): the camera
    // looks along its +Z, which maps to OpenGL's -Z. fovY in degrees.
    static Matrix4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
    // A box seen along its +Z: x and y within the half sizes, z from nearPlane to farPlane.
    static Matrix4 Orthographic(float halfWidth, float halfHeight, float nearPlane, float farPlane);
    // The inverse of a camera's pose (rotation and position only).
    static Matrix4 View(engine::Vector3 eye, engine::Quaternion rotation);

    float at(int row, int column) const { return m[static_cast<std::size_t>(column * 4 + row)]; }
    float& at(int row, int column) { return m[static_cast<std::size_t>(column * 4 + row)]; }
    engine::Vector3 TransformPoint(engine::Vector3 p) const;  // with the perspective divide
};

Matrix4 operator*(const Matrix4& a, const Matrix4& b);

}  // namespace desktop
