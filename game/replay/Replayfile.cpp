/*
 * Turns a Replay into a compact file image and back. Encode lays out the fields with
 * EncodePayload, packs them with zlib and puts a header with sizes and a checksum in front; Decode
 * checks that header, unpacks and hands the content to DecodePayload. Values carry no tags or
 * names, so the writing and reading functions must take the same fields in the same order. Frames
 * and poses are stored relative to earlier ones, so both sides keep the same running state. The
 * Reader remembers its first error, and a failed decode leaves a default Replay.
 */
#include "game/replay/Replayfile.h"

#include <zlib.h>

#include <cmath>
#include <cstring>

namespace Replayfile {

namespace {

constexpr char kMagic[4] = {'S', 'D', 'R', 'P'};
// Magic, format byte with three zero bytes, payload size, packed size and checksum: 20 bytes, with
// the packed content right after them.
constexpr std::size_t kHeaderBytes = 4 + 4 + 4 + 4 + 4;

// ---- writing

class Writer {
  public:
    void Byte(std::uint8_t b) { out.push_back(static_cast<char>(b)); }
    // Seven bits a byte, lowest first, with the top bit set while more follow. 300 becomes 0xAC
    // 0x02, and values below 128 take one byte.
    void Varint(std::uint64_t v) {
        while (v >= 0x80) {
            Byte(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        Byte(static_cast<std::uint8_t>(v));
    }
    void Signed(std::int64_t v) {
        // Moves the sign into the lowest bit so that small negative numbers stay short: 0, -1, 1,
        // -2 become 0, 1, 2, 3. Cast straight to unsigned, -1 would take ten bytes.
        Varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
    }
    void Float(float f) {
        std::uint32_t bits;
        // The bits are copied, not converted, so the float comes back exactly.
        std::memcpy(&bits, &f, 4);
        Fixed(bits, 4);
    }
    // Lowest byte first whatever the machine's own byte order, so files can move between
    // platforms.
    void Fixed(std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            Byte(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void Text(std::string_view s) {
        Varint(s.size());
        out.append(s);
    }
    std::string out;
};

// The kind byte decides which fields follow, and ReadEvents must take the same ones in the same
// order. Fields that a kind does not use are not stored.
void Events(Writer& w, const std::vector<Tapeevent>& events) {
    w.Varint(events.size());
    for (const Tapeevent& e : events) {
        w.Byte(e.kind);
        switch (e.kind) {
            case Tapeevent::KeyDown:
            case Tapeevent::KeyUp:
            case Tapeevent::Text:
                w.Text(e.name);
                break;
            case Tapeevent::Axis:
                w.Text(e.name);
                w.Float(e.x);
                break;
            case Tapeevent::Button:
                w.Text(e.name);
                // For a button, id is its state, so one byte of 0 or 1 is enough.
                w.Byte(e.id ? 1 : 0);
                break;
            case Tapeevent::TouchDown:
            case Tapeevent::TouchMove:
            case Tapeevent::TouchUp:
                w.Signed(e.id);
                w.Float(e.x);
                w.Float(e.y);
                break;
            case Tapeevent::MouseMove:
                w.Float(e.x);
                w.Float(e.y);
                break;
            case Tapeevent::MouseButton:
                w.Signed(e.id);
                // Here id says which mouse button, and y holds whether it is down.
                w.Byte(e.y != 0 ? 1 : 0);
                break;
            case Tapeevent::Scroll:
                w.Float(e.x);
                break;
            case Tapeevent::Device:
                w.Byte(static_cast<std::uint8_t>(e.id));
                break;
            default:
                break;
        }
    }
}

// A window's frames are measured in ticks of 100 us (Replayfile::kTickSeconds); a length that is a whole
// number of ticks is stored as its difference from the frame before, most often in the frame's one header
// byte. The header: bit 7 events follow, bit 6 a count of equal frames follows, the low six bits how long
// the frame is.
constexpr int kTickZero = 29;    // 0 … 58: a difference of -29 … 29 ticks
constexpr int kSameLength = 59;  // bit for bit the length before
constexpr int kTickVarint = 60;  // a difference of ticks follows
constexpr int kRawLength = 61;   // the float follows
// Where both sides start counting from: 16.7 ms, about one frame at 60 a second, so that a first
// frame of whole ticks near that length fits in its header byte.
constexpr std::int64_t kDefaultTicks = 167;

// True only if the ticks give back the very same float. 0.0167f is 167 ticks and passes; 1/60 s
// also rounds to 167 but does not come back the same, so it must be stored raw. Use `ticks` only
// when the result is true.
bool Ticks(float seconds, std::int64_t& ticks) {
    if (!std::isfinite(seconds) || seconds < 0 || seconds > 1000) return false;
    ticks = std::llround(static_cast<double>(seconds) / kTickSeconds);
    return static_cast<float>(static_cast<double>(ticks) * kTickSeconds) == seconds;
}
float FromTicks(std::int64_t ticks) {
    return static_cast<float>(static_cast<double>(ticks) * kTickSeconds);
}

// Writes groups: one frame, then how many equal, eventless frames follow it. Lengths 0.0167,
// 0.0167 and 0.0170 without events give the count 3, then 0x5D 0x01 (difference 0, one repeat) and
// 0x20 (3 ticks longer, 29 + 3).
void Frames(Writer& w, const std::vector<Tapeframe>& frames) {
    w.Varint(frames.size());
    float last = 0;
    std::int64_t lastTicks = kDefaultTicks;
    std::size_t i = 0;
    while (i < frames.size()) {
        const Tapeframe& f = frames[i];
        std::uint32_t bits, lastBits;
        // Lengths are compared by their bits, so that a repeated frame is restored exactly and 0
        // and -0 stay distinct.
        std::memcpy(&bits, &f.seconds, 4);
        std::memcpy(&lastBits, &last, 4);
        // The frames after it of the same length with nothing fed.
        std::size_t same = 0;
        while (i + 1 + same < frames.size()) {
            const Tapeframe& g = frames[i + 1 + same];
            std::uint32_t gb;
            std::memcpy(&gb, &g.seconds, 4);
            // Only the first frame of a group can carry events; a later one with events has to
            // start a group of its own.
            if (gb != bits || !g.events.empty()) break;
            ++same;
        }
        std::int64_t ticks = 0;
        const bool inTicks = Ticks(f.seconds, ticks);
        std::uint8_t header = 0;
        // Tested first because it also covers lengths that are not whole ticks: a run of equal raw
        // lengths that is broken up by events pays for its float once.
        if (bits == lastBits)
            header = kSameLength;
        else if (inTicks && std::abs(ticks - lastTicks) <= kTickZero)
            header = static_cast<std::uint8_t>(ticks - lastTicks + kTickZero);
        else if (inTicks)
            header = kTickVarint;
        else
            header = kRawLength;
        if (!f.events.empty()) header |= 0x80;
        if (same > 0) header |= 0x40;
        w.Byte(header);
        // What follows the header comes in a fixed order: length, events, repeat count. ReadFrames
        // takes them in that order.
        if ((header & 0x3f) == kTickVarint) w.Signed(ticks - lastTicks);
        if ((header & 0x3f) == kRawLength) w.Float(f.seconds);
        if (!f.events.empty()) Events(w, f.events);
        if (same > 0) w.Varint(same);
        // A raw length leaves lastTicks alone, so the next difference counts from the last frame
        // that was in whole ticks. ReadFrames follows the same rule; if the two differed, later
        // lengths would come out wrong.
        if (inTicks) lastTicks = ticks;
        last = f.seconds;
        i += 1 + same;
    }
}

// Rounds to the nearest whole unit, so the error is at most about half a unit.
std::int64_t Fix(float v, float unit) {
    return std::llround(static_cast<double>(v) / unit);
}

// The quaternion's four parts in fixed point, signed to lie on the side of `previous`.
std::array<std::int64_t, 4> FixedRotation(eng::Quat q, const std::array<std::int64_t, 4>& previous) {
    // Normalized first, so that each part lies between -1 and 1 before it is scaled.
    q = q.Normalized();
    std::array<std::int64_t, 4> a{Fix(q.x, kRotationUnit), Fix(q.y, kRotationUnit), Fix(q.z, kRotationUnit),
                                  Fix(q.w, kRotationUnit)};
    std::int64_t dot = 0;
    for (int k = 0; k < 4; ++k)
        dot += a[k] * previous[k];
    // q and -q are the same rotation. Without the flip, a change of sign between two poses would
    // look like a large jump and cost long differences. After (0, 0, 0, 1), a rotation with only
    // w, and that negative, is stored with w positive.
    if (dot < 0)
        for (auto& v : a)
            v = -v;
    return a;
}

void Poses(Writer& w, const std::vector<Replaypose>& poses) {
    w.Varint(poses.size());
    // Each value is stored as its difference from where the two before it point (a steady motion costs
    // next to nothing).
    std::array<std::int64_t, 7> prev{}, prev2{};
    // The first pose is turned so that its w is not negative. The reader needs no such state,
    // because the chosen signs are in the stored numbers.
    std::array<std::int64_t, 4> lastRot{0, 0, 0, 1};
    for (std::size_t i = 0; i < poses.size(); ++i) {
        const Replaypose& p = poses[i];
        auto rot = FixedRotation(p.rotation, lastRot);
        lastRot = rot;
        std::array<std::int64_t, 7> v{Fix(p.position.x, kPositionUnit),
                                      Fix(p.position.y, kPositionUnit),
                                      Fix(p.position.z, kPositionUnit),
                                      rot[0],
                                      rot[1],
                                      rot[2],
                                      rot[3]};
        for (int k = 0; k < 7; ++k) {
            // The first pose is stored whole and the second as a plain difference; from the third
            // on, the last step is expected again. Positions 10, 13, 16 are stored as 10, 3, 0.
            std::int64_t guess = i == 0 ? 0 : i == 1 ? prev[k] : 2 * prev[k] - prev2[k];
            w.Signed(v[k] - guess);
        }
        // prev2 must take the old prev before prev is replaced.
        prev2 = prev;
        prev = v;
    }
}

std::uint32_t Crc(std::string_view data) {
    return static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// ---- reading: every read is checked against what is left, every count against what it may be

class Reader {
  public:
    // Keeps only a view, so the bytes must outlive the Reader.
    explicit Reader(std::string_view in) : in_(in) {}
    bool failed() const { return !error.empty(); }
    // The first error stays, since later ones are often only its consequences. Returning false
    // lets a caller fail and leave in one statement.
    bool Fail(std::string what) {
        if (error.empty()) error = std::move(what);
        return false;
    }
    // Past the end it gives 0 and marks the failure, so callers may read on and check failed()
    // later.
    std::uint8_t Byte() {
        if (pos_ >= in_.size()) {
            Fail("it ends too soon (truncated?)");
            return 0;
        }
        return static_cast<std::uint8_t>(in_[pos_++]);
    }
    std::uint64_t Varint() {
        std::uint64_t v = 0;
        // At most ten bytes, enough for 64 bits. If the tenth still says that more follow, the
        // number is refused, so the loop ends on any input.
        for (int shift = 0; shift < 64; shift += 7) {
            std::uint8_t b = Byte();
            if (failed()) return 0;
            v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        Fail("a number in it is too long");
        return 0;
    }
    std::int64_t Signed() {
        std::uint64_t u = Varint();
        // Undoes Writer::Signed: 3 has its low bit set, so 1 ^ -1 gives -2.
        return static_cast<std::int64_t>(u >> 1) ^ -static_cast<std::int64_t>(u & 1);
    }
    std::uint64_t Fixed(int bytes) {
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= static_cast<std::uint64_t>(Byte()) << (8 * i);
        return v;
    }
    float Float() {
        auto bits = static_cast<std::uint32_t>(Fixed(4));
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    // A float that must be a finite number.
    float Finite(const char* what) {
        float f = Float();
        if (!failed() && !std::isfinite(f)) Fail(std::string(what) + " is not a finite number");
        // Gives 0 in place of a value that is not finite, so no such number reaches the Replay
        // even before the failure is noticed.
        return std::isfinite(f) ? f : 0.0f;
    }
    std::string Text(std::size_t max, const char* what) {
        std::uint64_t n = Varint();
        if (failed()) return {};
        // pos_ never passes the end, so the subtraction cannot wrap. Comparing with what is left,
        // instead of adding n to pos_, keeps a huge n from overflowing.
        if (n > max || n > in_.size() - pos_) {
            Fail(std::string(what) + " is longer than the file allows");
            return {};
        }
        std::string s(in_.substr(pos_, n));
        pos_ += n;
        return s;
    }
    // A count of things each taking at least `leastBytes`: never more than the bytes left could hold.
    std::size_t Count(std::size_t max, std::size_t leastBytes, const char* what) {
        std::uint64_t n = Varint();
        if (failed()) return 0;
        // Checked before anyone reserves memory: with 70 bytes left and 7 bytes for each item, a
        // claim of 11 is refused.
        if (n > max || n > (in_.size() - pos_) / std::max<std::size_t>(leastBytes, 1)) {
            Fail(std::string("it claims ") + std::to_string(n) + " " + what + ", more than it can hold");
            return 0;
        }
        return static_cast<std::size_t>(n);
    }
    bool AtEnd() const { return pos_ == in_.size(); }

    std::string error;

  private:
    std::string_view in_;
    std::size_t pos_ = 0;
};

// The longest name, in bytes, that is accepted on reading; it also bounds typed text, the game
// version and the vehicle name.
constexpr std::size_t kNameMax = 64;

bool ReadEvents(Reader& r, std::vector<Tapeevent>& out) {
    // An event takes at least its kind byte, hence the 1. The same limit holds for the list of
    // held inputs, which is read here too.
    std::size_t n = r.Count(kMaxEventsPerFrame, 1, "input events in a frame");
    out.clear();
    out.reserve(n);
    for (std::size_t i = 0; i < n && !r.failed(); ++i) {
        Tapeevent e;
        std::uint8_t kind = r.Byte();
        // Checked before the cast, so that the switch sees only known kinds.
        if (kind >= Tapeevent::KindCount)
            return r.Fail("an input event of unknown kind " + std::to_string(kind));
        e.kind = static_cast<Tapeevent::Kind>(kind);
        switch (e.kind) {
            case Tapeevent::KeyDown:
            case Tapeevent::KeyUp:
                e.name = r.Text(kNameMax, "a key name");
                break;
            case Tapeevent::Text:
                e.name = r.Text(kNameMax, "typed text");
                break;
            case Tapeevent::Axis:
                e.name = r.Text(kNameMax, "an axis name");
                e.x = r.Finite("an axis value");
                break;
            case Tapeevent::Button:
                e.name = r.Text(kNameMax, "a button name");
                e.id = r.Byte() ? 1 : 0;
                break;
            case Tapeevent::TouchDown:
            case Tapeevent::TouchMove:
            case Tapeevent::TouchUp: {
                std::int64_t id = r.Signed();
                // Checked while still 64 bits wide, because narrowing to int first could bring a
                // wild number back into range.
                if (id < -1000 || id > 1000) return r.Fail("a finger number is out of range");
                e.id = static_cast<int>(id);
                e.x = r.Finite("a touch position");
                e.y = r.Finite("a touch position");
                break;
            }
            case Tapeevent::MouseMove:
                e.x = r.Finite("a mouse position");
                e.y = r.Finite("a mouse position");
                break;
            case Tapeevent::MouseButton: {
                std::int64_t b = r.Signed();
                if (b < 0 || b > 2) return r.Fail("a mouse button is out of range");
                e.id = static_cast<int>(b);
                e.y = r.Byte() ? 1.0f : 0.0f;
                break;
            }
            case Tapeevent::Scroll:
                e.x = r.Finite("a scroll amount");
                break;
            case Tapeevent::Device: {
                const std::uint8_t d = r.Byte();
                // Touch is the highest device value accepted.
                if (d > static_cast<std::uint8_t>(eng::InputDevice::Touch))
                    return r.Fail("an input device is unknown");
                e.id = d;
                break;
            }
            default:
                break;
        }
        out.push_back(std::move(e));
    }
    return !r.failed();
}

bool ReadFrames(Reader& r, std::vector<Tapeframe>& out) {
    // Read as a plain number, not with Count: a single repeat count can stand for many frames, so
    // the bytes left say nothing about how many there may be. kMaxFrames is the bound instead.
    std::uint64_t total = r.Varint();
    if (r.failed()) return false;
    if (total > Inputtape::kMaxFrames)
        return r.Fail("it claims " + std::to_string(total) + " frames, more than a run may have");
    out.clear();
    float last = 0;
    std::int64_t lastTicks = kDefaultTicks;
    while (out.size() < total && !r.failed()) {
        Tapeframe f;
        const std::uint8_t header = r.Byte();
        const int how = header & 0x3f;
        if (how <= 2 * kTickZero) {
            // Header 29 means no change, 0 means 29 ticks shorter and 58 means 29 longer. After
            // 167 ticks, header 32 gives 170.
            f.seconds = FromTicks(lastTicks + how - kTickZero);
        } else if (how == kSameLength) {
            f.seconds = last;
        } else if (how == kTickVarint) {
            std::int64_t d = r.Signed();
            // Bounded so that adding it to lastTicks cannot overflow; the length itself is checked
            // below.
            if (d < -10000000 || d > 10000000) return r.Fail("a frame's length is out of range");
            f.seconds = FromTicks(lastTicks + d);
        } else if (how == kRawLength) {
            f.seconds = r.Float();
        } else {
            return r.Fail("a frame's length is stored in an unknown way");
        }
        if (r.failed()) return false;
        // One check for every way of storing a length, including the raw float, which is read
        // without a check of its own.
        if (!std::isfinite(f.seconds) || f.seconds < 0 || f.seconds > 1)
            return r.Fail("a frame's length is not between 0 and 1 s");
        std::int64_t ticks = 0;
        // Worked out from the float again, not from the header, so that raw and repeated lengths
        // move lastTicks exactly as they did in the writer.
        if (Ticks(f.seconds, ticks)) lastTicks = ticks;
        last = f.seconds;
        if ((header & 0x80) && !ReadEvents(r, f.events)) return false;
        std::uint64_t same = (header & 0x40) ? r.Varint() : 0;
        if (r.failed()) return false;
        // The loop's condition keeps out.size() below total, so this cannot wrap. With 10 frames
        // claimed and 4 already read, this one may have at most 5 repeats.
        if (same > total - out.size() - 1) return r.Fail("its frames run past the count it gives");
        out.push_back(std::move(f));
        // Repeats copy the length only; their events are empty by the format's rule.
        for (std::uint64_t k = 0; k < same; ++k)
            out.push_back({last, {}});
    }
    return !r.failed();
}

bool ReadPoses(Reader& r, std::vector<Replaypose>& out) {
    // Each pose is seven numbers of at least one byte, hence the 7.
    std::size_t n = r.Count(kMaxPoses, 7, "poses");
    out.clear();
    out.reserve(n);
    std::array<std::int64_t, 7> prev{}, prev2{};
    constexpr std::int64_t kLimit = std::int64_t(1) << 40;  // far beyond any course, still exact in double
    for (std::size_t i = 0; i < n && !r.failed(); ++i) {
        std::array<std::int64_t, 7> v{};
        for (int k = 0; k < 7; ++k) {
            // Must be the same guess as in Poses, or every pose after the first would drift.
            std::int64_t guess = i == 0 ? 0 : i == 1 ? prev[k] : 2 * prev[k] - prev2[k];
            std::int64_t d = r.Signed();
            if (d < -kLimit || d > kLimit) return r.Fail("a pose is out of range");
            v[k] = guess + d;
            // Both the difference and the sum are bounded. As earlier values stay within the
            // limit, the next guess is at most three times as large and cannot overflow 64 bits.
            if (v[k] < -kLimit || v[k] > kLimit) return r.Fail("a pose is out of range");
        }
        Replaypose p;
        p.position = {static_cast<float>(static_cast<double>(v[0]) * kPositionUnit),
                      static_cast<float>(static_cast<double>(v[1]) * kPositionUnit),
                      static_cast<float>(static_cast<double>(v[2]) * kPositionUnit)};
        eng::Quat q{static_cast<float>(static_cast<double>(v[3]) * kRotationUnit),
                    static_cast<float>(static_cast<double>(v[4]) * kRotationUnit),
                    static_cast<float>(static_cast<double>(v[5]) * kRotationUnit),
                    static_cast<float>(static_cast<double>(v[6]) * kRotationUnit)};
        float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        // Rounding to fixed point moves the length only slightly away from 1, so the wide range
        // lets real rotations through. It stops an all-zero one, which has no direction to
        // normalize.
        if (!(len > 0.5f && len < 1.5f)) return r.Fail("a pose's rotation is not a rotation");
        p.rotation = q.Normalized();
        out.push_back(p);
        prev2 = prev;
        prev = v;
    }
    return !r.failed();
}

}  // namespace

// Goes through the real Encode and Decode instead of repeating their rounding, so it follows any
// change in the format. If no pose comes back, the one given is returned unchanged.
Replaypose Quantized(const Replaypose& pose) {
    Replay one;
    one.poses = {pose};
    Replay back;
    std::string error;
    Decode(Encode(one), back, error);
    return back.poses.empty() ? pose : back.poses[0];
}

// Looks at the first five bytes only, so it can name the format of a file whose remaining layout
// is different. -1 means that the magic is missing or the data is too short.
int FormatOf(std::string_view bytes) {
    if (bytes.size() < 5 || std::memcmp(bytes.data(), kMagic, 4) != 0) return -1;
    return static_cast<std::uint8_t>(bytes[4]);
}

// The order of these calls is the format; DecodePayload reads the same fields in the same order.
std::string EncodePayload(const Replay& r) {
    Writer w;
    w.Text(r.gameVersion);
    // A negative number cast to unsigned would turn into a huge one, so it is written as 0. The
    // screen size below is treated the same way.
    w.Varint(static_cast<std::uint64_t>(std::max(r.level, 0)));
    w.Text(r.vehicle);
    w.Fixed(r.levelDigest, 8);
    w.Fixed(r.vehicleDigest, 8);
    w.Byte(static_cast<std::uint8_t>(r.outcome));
    w.Float(r.runSeconds);
    for (std::uint8_t b : r.randomState)
        w.Byte(b);
    w.Float(r.stepPhase);
    w.Byte(r.fromProcessStart ? 1 : 0);
    w.Varint(static_cast<std::uint64_t>(std::max(r.screenWidth, 0)));
    w.Varint(static_cast<std::uint64_t>(std::max(r.screenHeight, 0)));
    w.Float(r.timeScale);
    w.Text(r.classWide);
    w.Text(r.prefs);
    Events(w, r.held);
    Frames(w, r.frames);
    Poses(w, r.poses);
    // w.out is a member, not a local variable, so without the move it would be copied.
    return std::move(w.out);
}

std::string Encode(const Replay& r) {
    const std::string payload = EncodePayload(r);
    // compressBound gives the worst case, so the buffer is large enough. compress2 then puts the
    // real size into packedSize, and the string is cut to it.
    uLongf packedSize = compressBound(static_cast<uLong>(payload.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
              reinterpret_cast<const Bytef*>(payload.data()), static_cast<uLong>(payload.size()),
              Z_BEST_COMPRESSION);
    packed.resize(packedSize);

    Writer file;
    file.out.append(kMagic, 4);
    file.Byte(kFormat);
    // Fills the format byte up to four bytes; Decode skips these three without looking at them.
    file.Fixed(0, 3);
    file.Fixed(payload.size(), 4);
    file.Fixed(packed.size(), 4);
    // The checksum covers the packed bytes, so damage is found before anything is unpacked.
    file.Fixed(Crc(packed), 4);
    file.out += packed;
    return std::move(file.out);
}

bool Decode(std::string_view bytes, Replay& out, std::string& error) {
    // Cleared first, so that every early return leaves a default Replay and nothing of what the
    // caller had in it.
    out = Replay{};
    int format = FormatOf(bytes);
    if (format < 0) {
        error = "it is not a replay file";
        return false;
    }
    // Comes before the size checks: another format may have another header, and its version is the
    // more useful thing to report.
    if (format != kFormat) {
        error = "it is of replay format " + std::to_string(format) + ", made by " +
                (format < kFormat ? "an older" : "a newer") + " version of the game (this one reads format " +
                std::to_string(kFormat) + ")";
        return false;
    }
    if (bytes.size() < kHeaderBytes) {
        error = "it ends too soon (truncated?)";
        return false;
    }
    if (bytes.size() > kMaxFileBytes) {
        error = "it is larger than a replay may be";
        return false;
    }
    // Starts after the magic and the format byte, which FormatOf has already read. The length
    // check above guarantees that these reads do not run out.
    Reader head(bytes.substr(5));
    head.Fixed(3);
    std::uint64_t payloadBytes = head.Fixed(4), packedBytes = head.Fixed(4);
    auto crc = static_cast<std::uint32_t>(head.Fixed(4));
    std::string_view packed = bytes.substr(kHeaderBytes);
    if (packedBytes != packed.size()) {
        error = packed.size() < packedBytes ? "it ends too soon (truncated?)" : "it has bytes after its end";
        return false;
    }
    if (Crc(packed) != crc) {
        error = "it is damaged (its checksum does not match)";
        return false;
    }
    // Checked before the buffer is allocated, since the header could claim up to 4 GB.
    if (payloadBytes > kMaxPayloadBytes) {
        error = "it claims more content than a replay may have";
        return false;
    }
    std::string payload(static_cast<std::size_t>(payloadBytes), '\0');
    uLongf got = static_cast<uLongf>(payloadBytes);
    // `got` goes in as the room available and comes out as the bytes written. Content shorter than
    // claimed unpacks without an error, so the size has to be compared as well.
    if (uncompress(reinterpret_cast<Bytef*>(payload.data()), &got,
                   reinterpret_cast<const Bytef*>(packed.data()),
                   static_cast<uLong>(packed.size())) != Z_OK ||
        got != payloadBytes) {
        error = "it is damaged (its content does not unpack)";
        return false;
    }
    return DecodePayload(payload, out, error);
}

// Reads straight through and looks at the error at the end, which works because a failed Reader
// goes on returning harmless values. The range checks are skipped after a failure, when the value
// was not really read.
bool DecodePayload(std::string_view payload, Replay& out, std::string& error) {
    out = Replay{};
    Reader r(payload);
    Replay& p = out;
    p.gameVersion = r.Text(kNameMax, "the game version");
    std::uint64_t level = r.Varint();
    if (!r.failed() && (level < 1 || level > 1000))
        r.Fail("its level number " + std::to_string(level) + " is out of range");
    p.level = static_cast<int>(level);
    p.vehicle = r.Text(kNameMax, "the vehicle name");
    p.levelDigest = r.Fixed(8);
    p.vehicleDigest = r.Fixed(8);
    std::uint8_t outcome = r.Byte();
    if (!r.failed() && outcome > 2) r.Fail("its outcome " + std::to_string(outcome) + " is unknown");
    p.outcome = static_cast<Replay::Outcome>(outcome);
    p.runSeconds = r.Finite("its run time");
    for (auto& b : p.randomState)
        b = r.Byte();
    p.stepPhase = r.Finite("its step phase");
    if (!r.failed() && (p.stepPhase < 0 || p.stepPhase > 1)) r.Fail("its step phase is not between 0 and 1");
    p.fromProcessStart = r.Byte() != 0;
    std::uint64_t sw = r.Varint(), sh = r.Varint();
    if (!r.failed() && (sw < 1 || sw > 16384 || sh < 1 || sh > 16384))
        r.Fail("its screen size is out of range");
    p.screenWidth = static_cast<int>(sw);
    p.screenHeight = static_cast<int>(sh);
    p.timeScale = r.Finite("its time scale");
    if (!r.failed() && (p.timeScale < 0 || p.timeScale > 100)) r.Fail("its time scale is out of range");
    p.classWide = r.Text(kMaxText, "its class-wide values");
    p.prefs = r.Text(kMaxText, "its stored progress");
    // The lists are read only while all is well, because each of them sets its own sizes from what
    // it reads.
    if (!r.failed()) ReadEvents(r, p.held);
    if (!r.failed()) ReadFrames(r, p.frames);
    if (!r.failed()) ReadPoses(r, p.poses);
    // Bytes left over mean that the two sides disagree about the layout, even if every single
    // value passed.
    if (!r.failed() && !r.AtEnd()) r.Fail("it has content after its end");
    if (r.failed()) {
        error = r.error;
        // Drops what was already filled in, so a caller never gets half a replay.
        out = Replay{};
        return false;
    }
    return true;
}

}  // namespace Replayfile
