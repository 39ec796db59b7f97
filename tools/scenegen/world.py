"""3D building blocks: objects placed in metres, the engine's library meshes with a material, colliders,
rigid bodies, and the triangles of the library's wedge for a collider that matches what is drawn."""

from scenegen.ui import WHITE

ROUND = 4  # decimals kept in the files: millimetres are plenty, and the files stay readable


def _num(v, floats=False):
    r = round(float(v), ROUND)
    return int(r) if r == int(r) and not floats else r


def vec(values, floats=False):
    """The numbers rounded to ROUND decimals. Whole ones are written as integers, or with floats set as
    1.0 (the style of the vehicle templates)."""
    return [_num(v, floats) for v in values]


def obj(name, pos=None, rot=None, scale=None, comps=(), children=(), tag=None, active=True, layer=None,
        floats=False):
    """A scene object; pos, rot (Euler degrees) and scale are local to its parent, written by vec()."""
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if not active:
        o["active"] = False
    t = {}
    for key, value in (("position", pos), ("rotation", rot), ("scale", scale)):
        if value is not None:
            t[key] = vec(value, floats)
    if t:
        o["transform"] = t
    if comps:
        o["components"] = list(comps)
    if children:
        o["children"] = list(children)
    return o


def comp(type_, enabled=True, **fields):
    c = {"type": type_}
    if not enabled:
        c["enabled"] = False
    c["fields"] = {k: (vec(v) if isinstance(v, tuple) else v) for k, v in fields.items()}
    return c


def material(color=WHITE, texture=None, tiling=None, emission=None, unlit=False, floats=False):
    m = {"color": vec(color, floats)}
    if texture:
        m["texture"] = texture
    if tiling:
        m["textureScale"] = vec(tiling, floats)
    if emission:
        m["emission"] = vec(emission, floats)
    if unlit:
        m["unlit"] = True
    return m


def look(mesh="Box", color=WHITE, texture=None, tiling=None, emission=None, unlit=False, shadows=True,
         floats=False):
    """A library mesh drawn with its own material: the MeshFilter and MeshRenderer of an object."""
    r = {"material": material(color, texture, tiling, emission, unlit, floats)}
    if not shadows:
        r["castShadows"] = False
    return [comp("MeshFilter", mesh=mesh), comp("MeshRenderer", **r)]


def box_collider(size=(1, 1, 1), center=(0, 0, 0), trigger=False, friction=None):
    f = {}
    if trigger:
        f["isTrigger"] = True
    if friction is not None:
        f["friction"] = friction
    if tuple(center) != (0, 0, 0):
        f["center"] = vec(center)
    if tuple(size) != (1, 1, 1):
        f["size"] = vec(size)
    return comp("BoxCollider", **f)


def sphere_collider(radius=0.5, center=(0, 0, 0), trigger=False):
    f = {"radius": _num(radius)}
    if trigger:
        f["isTrigger"] = True
    if tuple(center) != (0, 0, 0):
        f["center"] = vec(center)
    return comp("SphereCollider", **f)


def rigidbody(mass=1, kinematic=False, gravity=True, drag=None, angular_drag=None):
    f = {"mass": _num(mass)}
    if kinematic:
        f["isKinematic"] = True
    if not gravity:
        f["useGravity"] = False
    if drag is not None:
        f["drag"] = _num(drag)
    if angular_drag is not None:
        f["angularDrag"] = _num(angular_drag)
    return comp("Rigidbody", **f)


def wedge_mesh():
    """The triangles of the library's "Wedge": 1 x 1 x 1, its floor at y -0.5, rising from z -0.5 to full
    height at z 0.5. On the object that draws the wedge (same scale) the collider is the shape seen."""
    h = 0.5
    vertices = [(-h, -h, -h), (h, -h, -h), (h, -h, h), (-h, -h, h), (h, h, h), (-h, h, h)]
    indices = [0, 1, 2, 0, 2, 3,  # floor
               2, 3, 5, 2, 5, 4,  # back wall
               0, 1, 4, 0, 4, 5,  # slope
               1, 2, 4, 0, 5, 3]  # sides
    return {"vertices": [vec(v) for v in vertices], "indices": indices}


def mesh_collider(mesh, friction=None):
    f = {"mesh": mesh}
    if friction is not None:
        f["friction"] = friction
    return comp("MeshCollider", **f)


def template(root):
    """A template file: one root object."""
    return {"format": 1, "object": root}


def scene(objects):
    return {"format": 1, "objects": list(objects)}
