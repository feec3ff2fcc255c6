#pragma once
// The built-in shapes, centred on the origin, with unit sizes:
// "Box" 1x1x1, "Sphere" diameter 1, "Capsule" height 2 diameter 1 (along y),
// "Cylinder" height 2 diameter 1 (along y), "Cone" height 1 base diameter 1
// (tip up), "Plane" 1x1 in xz facing up, "Coin" a disc of diameter 1 and
// thickness 0.1 facing forward (z), "Torus" a ring lying in xz of outer
// diameter 1 and tube diameter 0.2, "Hemisphere" a dome of diameter 1 and
// height 0.5 with a flat base (its box centred like the others: the base is
// at y = -0.25), "Star" and "Heart" slabs 0.2 thick facing forward like the
// coin, their larger side 1 (a five-pointed star tip up; a heart), and
// "StarFrame" and "HeartFrame" the same with a hole of their own shape,
// 0.66 as large (rims of glasses).
#include <optional>
#include <string>
#include <vector>

#include "engine/render/MeshData.h"

class ProceduralMesh {
public:
    static MeshData Box();
    static MeshData Sphere(int segments = 24, int rings = 16);
    static MeshData Capsule(int segments = 24, int capRings = 8);
    static MeshData Cylinder(int segments = 24);
    static MeshData Cone(int segments = 24);
    static MeshData Plane();
    static MeshData Coin(int segments = 24);
    static MeshData Torus(int segments = 32, int tubeSegments = 12);
    static MeshData Hemisphere(int segments = 24, int rings = 8);
    static MeshData Star();
    static MeshData Heart(int segments = 48);
    static MeshData StarFrame();
    static MeshData HeartFrame(int segments = 48);

    // The shape named as in scene files; nothing for an unknown name.
    static std::optional<MeshData> ByName(const std::string& name);
    static const std::vector<std::string>& Names();
};
