/*
 * Builds the transforms used for placing and viewing objects, for column vectors: in a * b, b acts
 * on the point first. Most builders start from the identity that a new Matrix4 holds and fill in
 * just the cells that differ. Pose and View are products of the simpler builders, and
 * TransformPoint applies a result to a point.
 */
#include "desktop/Matrix.h"

#include <cmath>

namespace desktop {

Matrix4 Matrix4::Translation(engine::Vector3 t) {
    Matrix4 r;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

Matrix4 Matrix4::Scaling(engine::Vector3 s) {
    Matrix4 r;
    r.at(0, 0) = s.x;
    r.at(1, 1) = s.y;
    r.at(2, 2) = s.z;
    return r;
}

Matrix4 Matrix4::Rotation(engine::Quaternion q) {
    // Columns are the rotated unit axes, so the matrix agrees with the engine's q * v.
    const engine::Vector3 axes[3] = {q * engine::Vector3::right(), q * engine::Vector3::up(),
                                     q * engine::Vector3::forward()};
    Matrix4 r;
    for (int c = 0; c < 3; ++c) {
        r.at(0, c) = axes[c].x;
        r.at(1, c) = axes[c].y;
        r.at(2, c) = axes[c].z;
    }
    return r;
}

Matrix4 Matrix4::Pose(engine::Vector3 position, engine::Quaternion rotation,
                      engine::Vector3 scale) {
    // With scale 2, no turn and position 5 along X, the point x = 1 becomes 2 and then 7.
    return Translation(position) * Rotation(rotation) * Scaling(scale);
}

Matrix4 Matrix4::Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    const float f = 1.0f / std::tan(fovYDegrees * engine::kDeg2Rad / 2);
    Matrix4 r;
    // The identity's 1 in the last cell has to go, or w would be z + 1. The planes must differ and
    // aspect must not be 0.
    r.m = {};
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    // View-space +Z is in front of the camera: depth grows with z and w = z.
    r.at(2, 2) = (farPlane + nearPlane) / (farPlane - nearPlane);
    // Together with the cell before, this maps near to -1 and far to 1 after the divide: for
    // planes 1 and 3 the cells are 2 and -3, giving (2 - 3) / 1 = -1 and (6 - 3) / 3 = 1.
    r.at(2, 3) = -2 * farPlane * nearPlane / (farPlane - nearPlane);
    r.at(3, 2) = 1;
    return r;
}

Matrix4 Matrix4::Orthographic(float halfWidth, float halfHeight, float nearPlane, float farPlane) {
    Matrix4 r;
    r.at(0, 0) = 1 / halfWidth;
    r.at(1, 1) = 1 / halfHeight;
    r.at(2, 2) = 2 / (farPlane - nearPlane);
    // For planes 1 and 5 the depth is 0.5 z - 1.5, so 1 maps to -1 and 5 to 1. w stays 1.
    r.at(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return r;
}

Matrix4 Matrix4::View(engine::Vector3 eye, engine::Quaternion rotation) {
    // The eye is moved to the origin first and the turn undone after; the other order would turn
    // the world about the wrong point.
    return Rotation(rotation.inverse()) * Translation(-eye);
}

engine::Vector3 Matrix4::TransformPoint(engine::Vector3 p) const {
    float out[4];
    for (int row = 0; row < 4; ++row)
        out[row] = at(row, 0) * p.x + at(row, 1) * p.y + at(row, 2) * p.z + at(row, 3);
    // A w of 0 is replaced by 1 to avoid dividing by zero. Under a perspective matrix a point
    // behind the camera has a negative w and comes out mirrored, so callers have to tell such
    // points apart themselves.
    const float w = out[3] != 0 ? out[3] : 1;
    return {out[0] / w, out[1] / w, out[2] / w};
}

Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a.at(row, k) * b.at(k, col);
            r.at(row, col) = sum;
        }
    return r;
}

}  // namespace desktop
