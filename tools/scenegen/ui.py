"""UI building blocks: rect transforms laid out on the 1280 x 720 reference canvas, images, texts,
buttons and scene-bound calls."""

WHITE = (1, 1, 1, 1)
BLUE = (0.16, 0.5, 0.9, 1)
GREEN = (0.2, 0.72, 0.3, 1)
ORANGE = (0.95, 0.55, 0.1, 1)
GREY = (0.35, 0.38, 0.45, 1)
DARK = (0.12, 0.14, 0.2, 1)
RED = (0.85, 0.2, 0.2, 1)
GOLD = (1, 0.8, 0.2, 1)


def rect(size=(100, 100), anchor=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "fields": {
        "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor), "pivot": list(pivot),
        "sizeDelta": list(size)}}


def node(name, pos=(0, 0), size=(100, 100), comps=(), children=(), active=True, anchor=(0.5, 0.5),
         anchor_max=None, pivot=(0.5, 0.5)):
    o = {"name": name}
    if not active:
        o["active"] = False
    if pos != (0, 0):
        o["transform"] = {"position": [pos[0], pos[1], 0]}
    o["components"] = [rect(size, anchor, anchor_max, pivot)] + list(comps)
    if children:
        o["children"] = list(children)
    return o


def full(name, comps=(), children=(), active=True, bleed=False):
    # The UI lays out inside the TV-safe area; backdrops reach past it to the screen's edges.
    return node(name, size=(160, 90) if bleed else (0, 0), anchor=(0, 0), anchor_max=(1, 1), comps=comps,
                children=children, active=active)


def image(color=WHITE, sprite="", raycast=True):
    f = {"color": list(color)}
    if sprite:
        f["sprite"] = sprite
    if not raycast:
        f["raycastTarget"] = False
    return {"type": "Image", "fields": f}


def text(value, size=28, color=WHITE, align="MiddleCenter"):
    return {"type": "Text", "fields": {"text": value, "fontSize": size, "color": list(color),
                                       "alignment": align, "raycastTarget": False}}


def call(target, type_, op, arg=None):
    c = {"target": target, "type": type_, "op": op}
    if arg is not None:
        c["arg"] = arg
    return c


def button(calls):
    return {"type": "Button", "fields": {"onClick": list(calls)}}


def label(value, size=28, color=WHITE):
    return full("Label", comps=[text(value, size, color)])


def push(name, pos, size, caption, calls, color=BLUE, comps=(), active=True, caption_size=28):
    return node(name, pos, size, comps=[image(color), button(calls)] + list(comps),
                children=[label(caption, caption_size)], active=active)


def background(color):
    return full("Background", comps=[image(color)], bleed=True)


def canvas(name, children, sorting_order=0, layer=5, comps=()):
    """A screen-space canvas scaled from the 1280 x 720 reference resolution."""
    return {"name": name, "layer": layer, "components": [
        {"type": "Canvas", "fields": {"sortingOrder": sorting_order}},
        {"type": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize",
                                            "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5}},
        {"type": "GraphicRaycaster", "fields": {}},
    ] + list(comps), "children": list(children)}


def navigable(page, back=None, **ring_fields):
    """Keyboard and TV remote on a page: a ring of its own buttons, and Escape (Back) on its back control."""
    page["components"].append({"type": "TVButtonNavigation", "fields": {"pageButtonsOnly": True, **ring_fields}})
    if back:
        page["components"].append({"type": "BackKeyNavigation", "fields": {"backButton": back}})
