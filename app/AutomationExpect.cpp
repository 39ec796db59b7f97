// The parts of a script that name what to look at: object names (paths, types, reference fields), the
// checks of expect and waitUntil steps, and what a print step shows.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/AutomationParse.h"

namespace app {

// A plain name comes back unchanged. For a reference, name holds the owner, so the text is built
// up from the parts: name "Door", component "Lock", field "key" and index 2 give "the object Door
// (Lock).key[2] refers to". HoldsForSelection puts this after the path of the object it wanted.
std::string ObjectName::Describe() const {
    if (!viaField()) return name;
    std::string owner = name + (component.empty() ? "" : " (" + component + ")");
    return "the object " + owner + "." + field + (index ? "[" + std::to_string(*index) + "]" : "") +
           " refers to";
}

namespace parse {

// A string fills n.name and nothing else. The object form crosses its keys over: the owner written
// under "field" goes to n.name, and the "name" beside it goes to n.field. So {"field": "Door",
// "name": "key"} gives name "Door" and field "key".
ObjectName ParseObjectName(const Json& j, const std::string& path, const char* what) {
    ObjectName n;
    if (j.is_string()) {
        n.name = String(j, path, what);
        return n;
    }
    if (!j.is_object())
        Fail(path, std::string(what) + ", or a reference {\"field\": owner, \"name\": field}", j);
    // Checked before the values are read, so a misspelt optional key such as "idx" is reported and
    // not passed over as if it had been left out.
    OnlyKeys(j, path, {"field", "name", "component", "index"});
    n.name = String(Need(j, path, "field", "the object or component type that holds the reference"),
                    Key(path, "field"), "expected an object path or component type");
    n.field = String(Need(j, path, "name", "the reference field's name"), Key(path, "name"));
    if (auto it = j.find("component"); it != j.end()) n.component = String(*it, Key(path, "component"));
    if (auto it = j.find("index"); it != j.end())
        n.index = Index(*it, Key(path, "index"), "expected an element number, 0 or more");
    return n;
}

namespace {

// The keys that say what a step looks at; an expect or print object must hold exactly one. Each
// also needs a row in the table of QueryKindOf, or it would be taken for a scene check.
// "openedUrls" is left out because ParsePrint accepts it as a plain string, not as a key.
const char* const kQueryKeys[] = {"log",   "pref",      "active",         "field",    "text",
                                  "scene", "timeScale", "listenerVolume", "selected", "openedUrl"};

QueryKind QueryKindOf(const std::string& key) {
    static const std::pair<const char*, QueryKind> table[] = {{"log", QueryKind::Log},
                                                              {"pref", QueryKind::Pref},
                                                              {"active", QueryKind::Active},
                                                              {"field", QueryKind::Field},
                                                              {"text", QueryKind::Text},
                                                              {"scene", QueryKind::Scene},
                                                              {"timeScale", QueryKind::TimeScale},
                                                              {"listenerVolume", QueryKind::ListenerVolume},
                                                              {"selected", QueryKind::Selected},
                                                              {"openedUrl", QueryKind::OpenedUrl}};
    for (auto& [n, k] : table)
        if (key == n) return k;
    // Not reached for a key from FindQueryKey, because each entry of kQueryKeys has its row above.
    return QueryKind::Scene;
}

// The one query key of an expect or print object.
std::string FindQueryKey(const Json& obj, const std::string& path) {
    std::string found;
    for (const char* k : kQueryKeys) {
        if (!obj.contains(k)) continue;
        // A second key is a fault, as a step makes one check. With both "pref" and "log" present,
        // found holds "log" when "pref" is reached, since the search follows the order of
        // kQueryKeys and not that of the script.
        if (!found.empty())
            Fail(path, std::string("both \"") + found + "\" and \"" + k + "\"; one check a step", obj);
        found = k;
    }
    if (found.empty())
        Fail(path,
             "nothing to check: expected one of log, pref, active, field, text, scene, timeScale, "
             "listenerVolume, selected, openedUrl",
             obj);
    return found;
}

// Zero is accepted, a negative number is not: Holds passes -1 to JsonMatches to say that no
// tolerance was given, and a negative one from a script would be mistaken for that.
double Tolerance(const Json& j, const std::string& path) {
    double t = Number(j, path);
    if (t < 0) Fail(path, "expected a number, 0 or more", j);
    return t;
}

// equals, notEquals, tolerance, min, max, minLength, maxLength: those of them the caller allowed.
void ParseComparison(const Json& e, const std::string& path, Expectation& x) {
    // This reads whichever keys are present, so callers must run OnlyKeys first to refuse those
    // their kind does not take; "minLength" on a pref has failed by then. Several comparisons may
    // stand together, and Holds wants each of them met.
    if (auto it = e.find("equals"); it != e.end()) x.equals = *it;
    if (auto it = e.find("notEquals"); it != e.end()) x.notEquals = *it;
    if (auto it = e.find("tolerance"); it != e.end()) x.tolerance = Tolerance(*it, Key(path, "tolerance"));
    if (auto it = e.find("min"); it != e.end()) x.min = Number(*it, Key(path, "min"));
    if (auto it = e.find("max"); it != e.end()) x.max = Number(*it, Key(path, "max"));
    if (auto it = e.find("minLength"); it != e.end()) x.minLength = Number(*it, Key(path, "minLength"));
    if (auto it = e.find("maxLength"); it != e.end()) x.maxLength = Number(*it, Key(path, "maxLength"));
    // A tolerance does not count as a comparison, because it says how close and not to what.
    // {"tolerance": 0.1} alone therefore fails here, before the next check.
    if (!x.equals && !x.notEquals && !x.min && !x.max && !x.minLength && !x.maxLength)
        Fail(path, "expected \"equals\", \"notEquals\", \"min\", \"max\", \"minLength\" or \"maxLength\"", e);
    // Holds uses the tolerance for equals and notEquals and not for the bounds, so {"min": 1,
    // "tolerance": 0.1} is refused instead of having its tolerance ignored.
    if (x.tolerance && !x.equals && !x.notEquals)
        Fail(Key(path, "tolerance"), "a tolerance needs \"equals\" or \"notEquals\"", e);
}

// log and openedUrl: how many matching lines, and from where.
void ParseCount(const Json& e, const std::string& path, Expectation& x, const Context& context) {
    // Without the key, x.seen keeps the default that Expectation gives it.
    if (auto it = e.find("seen"); it != e.end()) {
        if (!it->is_boolean()) Fail(Key(path, "seen"), "expected true or false", *it);
        x.seen = it->get<bool>();
    }
    const char* counted = "expected a whole number, 0 or more";
    if (auto it = e.find("count"); it != e.end())
        x.count = static_cast<long long>(Index(*it, Key(path, "count"), counted));
    // The bounds are read as whole numbers, since they limit a number of lines, but stored as
    // doubles because ParseComparison fills the same two fields with values such as 0.5.
    if (auto it = e.find("min"); it != e.end())
        x.min = static_cast<double>(Index(*it, Key(path, "min"), counted));
    if (auto it = e.find("max"); it != e.end())
        x.max = static_cast<double>(Index(*it, Key(path, "max"), counted));
    // HoldsForLines returns before it looks at seen when a count or bound is given, so the pair
    // would drop "seen" without a word. The test asks for the key itself because x.seen has a
    // value either way. The others are tested for presence, so "count": 0 counts as given.
    if (e.contains("seen") && (x.count || x.min || x.max))
        Fail(path, "\"seen\" and a count exclude each other; \"count\": 0 is never seen", e);
    if (x.count && (x.min || x.max)) Fail(path, "\"count\" and \"min\"/\"max\" exclude each other", e);
    if (auto it = e.find("since"); it != e.end()) {
        x.since = String(*it, Key(path, "since"), "expected the name of a mark step");
        // context.marks holds the marks of the steps read so far, so a name that is first set by a
        // later step fails while the script is parsed and not in the middle of a run.
        if (std::find(context.marks.begin(), context.marks.end(), x.since) == context.marks.end())
            Fail(Key(path, "since"), "no mark step of this name comes before this step", *it);
    }
}

// Returns the level in lower case, "Warning" as "warning", which is the form HoldsForLines
// compares with. A value that is not a string becomes empty text, matches none of the four levels
// and fails with the same message.
std::string LowerLevel(const Json& j, const std::string& path) {
    std::string level = j.is_string() ? j.get<std::string>() : std::string();
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char may hold for bytes outside ASCII.
    for (char& c : level)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (level != "info" && level != "warning" && level != "error" && level != "exception")
        Fail(path, "expected \"info\", \"warning\", \"error\" or \"exception\"", j);
    return level;
}

}  // namespace

// The one query key picks the kind, and each kind then names the keys it allows before reading
// them, so a key that belongs to another kind is a fault. What is looked at goes into x.query, and
// what is expected of it into the other fields, which Holds reads later. The context matters to
// log and openedUrl, the kinds that accept "since".
Expectation ParseExpect(const Json& e, const std::string& path, const Context& context) {
    if (!e.is_object()) Fail(path, "expected an object such as {\"scene\": \"Menu\"}", e);
    Expectation x;
    std::string key = FindQueryKey(e, path);
    x.query.kind = QueryKindOf(key);
    const std::string at = Key(path, key);
    // Indexing a const Json needs the key to exist; FindQueryKey has just made sure of that.
    const Json& v = e[key];
    const char* objectWhat = "expected an object path or component type";
    switch (x.query.kind) {
        case QueryKind::Log:
            OnlyKeys(e, path, {"log", "level", "seen", "count", "min", "max", "since"});
            x.query.target = String(v, at, "expected the text of a log line");
            if (auto it = e.find("level"); it != e.end()) x.level = LowerLevel(*it, Key(path, "level"));
            ParseCount(e, path, x, context);
            break;
        case QueryKind::OpenedUrl:
            OnlyKeys(e, path, {"openedUrl", "seen", "count", "min", "max", "since"});
            x.query.target = String(v, at, "expected the text of an address, or a part of it");
            ParseCount(e, path, x, context);
            break;
        case QueryKind::Pref:
            OnlyKeys(e, path, {"pref", "equals", "notEquals", "tolerance", "min", "max", "absent"});
            x.query.target = String(v, at, "expected a preference key");
            // "absent": true must stand alone. "absent": false alone asks that the key exists with
            // any value, and beside a comparison it adds nothing, since Holds fails on a missing
            // key anyway.
            if (auto it = e.find("absent"); it != e.end()) {
                if (!it->is_boolean()) Fail(Key(path, "absent"), "expected true or false", *it);
                x.absent = it->get<bool>();
                bool compares = false;
                for (const char* k : {"equals", "notEquals", "tolerance", "min", "max"})
                    compares = compares || e.contains(k);
                if (*x.absent && compares)
                    Fail(path, "a preference that must be absent has no value to compare", e);
                // Leaves before ParseComparison, which would fail for want of something to
                // compare.
                if (!compares) break;
            }
            ParseComparison(e, path, x);
            // SetPref stores numbers and strings, so true, null or an array could not be a
            // sensible expected value. Comparing the pointer with &x.equals tells which key to
            // name in the fault.
            for (const auto* value : {&x.equals, &x.notEquals})
                if (*value && !(*value)->is_number() && !(*value)->is_string())
                    Fail(Key(path, value == &x.equals ? "equals" : "notEquals"),
                         "expected a number or a string", **value);
            break;
        case QueryKind::Active: {
            OnlyKeys(e, path, {"active", "equals"});
            x.query.object = ParseObjectName(v, at, objectWhat);
            // "equals" is required here and not assumed to be true, so a script has to say which
            // state it expects.
            const Json& eq = Need(e, path, "equals", "true or false");
            if (!eq.is_boolean()) Fail(Key(path, "equals"), "expected true or false", eq);
            x.equals = eq;
            break;
        }
        case QueryKind::Field:
            OnlyKeys(e, path,
                     {"field", "name", "component", "index", "equals", "notEquals", "tolerance", "min", "max",
                      "minLength", "maxLength"});
            // The object may itself be a reference with its own name, component and index, apart
            // from the ones beside it. {"field": {"field": "Door", "name": "key"}, "name": "uses"}
            // follows Door's field "key" to an object and then checks "uses" on that.
            x.query.object = ParseObjectName(v, at, objectWhat);
            x.query.name = String(Need(e, path, "name", "the field's name"), Key(path, "name"));
            if (e.contains("component")) x.query.component = String(e["component"], Key(path, "component"));
            if (e.contains("index"))
                x.query.index =
                    Index(e["index"], Key(path, "index"), "expected an element number, 0 or more");
            ParseComparison(e, path, x);
            break;
        case QueryKind::Text: {
            OnlyKeys(e, path, {"text", "equals", "notEquals"});
            x.query.object = ParseObjectName(v, at, "expected the path of a text object");
            if (!e.contains("equals") && !e.contains("notEquals"))
                Fail(path, "missing \"equals\" (the expected text) or \"notEquals\"", e);
            for (const char* k : {"equals", "notEquals"})
                if (auto it = e.find(k); it != e.end()) {
                    // The test is for a string of any length, so "equals": "" can check that a
                    // text is empty.
                    if (!it->is_string()) Fail(Key(path, k), "expected a string", *it);
                    (std::string(k) == "equals" ? x.equals : x.notEquals) = *it;
                }
            break;
        }
        case QueryKind::Scene:
            OnlyKeys(e, path, {"scene"});
            x.query.target = String(v, at, "expected a scene name");
            // The name doubles as the expected value, so Holds can compare it with the active
            // scene's name in the same way as other values.
            x.equals = v;
            break;
        case QueryKind::TimeScale:
        case QueryKind::ListenerVolume:
            // One branch serves two kinds, so the allowed key is whichever was found. The number
            // under it is the expected value itself: {"timeScale": 0.5, "tolerance": 0.01} gives
            // equals 0.5 and tolerance 0.01.
            OnlyKeys(e, path, {key.c_str(), "tolerance"});
            x.equals = Number(v, at);
            if (auto it = e.find("tolerance"); it != e.end())
                x.tolerance = Tolerance(*it, Key(path, "tolerance"));
            break;
        case QueryKind::Selected:
            OnlyKeys(e, path, {"selected"});
            // A null asks that nothing is selected. It needs a flag of its own, as the object name
            // just stays empty.
            if (v.is_null())
                x.query.targetIsNull = true;
            else
                x.query.object =
                    ParseObjectName(v, at, "expected the name or path of a UI object, or null for none");
            x.equals = v;
            break;
        case QueryKind::OpenedUrls:
            break;  // printed only
    }
    return x;
}

// Queries that need no target can be written as a plain string; the others take an object with one
// query key. Nothing expected is read here, because Observe just fetches the value and Run prints
// it.
Query ParsePrint(const Json& p, const std::string& path) {
    Query q;
    if (p.is_string()) {
        static const std::pair<const char*, QueryKind> forms[] = {
            {"scene", QueryKind::Scene},
            {"timeScale", QueryKind::TimeScale},
            {"listenerVolume", QueryKind::ListenerVolume},
            {"selected", QueryKind::Selected},
            {"openedUrls", QueryKind::OpenedUrls}};
        for (auto& [name, kind] : forms)
            if (p.get_ref<const std::string&>() == name) {
                q.kind = kind;
                return q;
            }
        Fail(path,
             "expected \"scene\", \"timeScale\", \"listenerVolume\", \"selected\", \"openedUrls\" or an "
             "object",
             p);
    }
    if (!p.is_object())
        Fail(path, "expected an object such as {\"field\": \"Type\", \"name\": \"field\"}", p);
    std::string key = FindQueryKey(p, path);
    q.kind = QueryKindOf(key);
    const std::string at = Key(path, key);
    switch (q.kind) {
        case QueryKind::Field:
            OnlyKeys(p, path, {"field", "name", "component", "index"});
            q.object = ParseObjectName(p[key], at, "expected an object path or component type");
            // The name is optional for a print, unlike for an expect: without it Observe reads the
            // fields of the whole component into one value.
            if (p.contains("name")) q.name = String(p["name"], Key(path, "name"));
            if (p.contains("component")) q.component = String(p["component"], Key(path, "component"));
            if (p.contains("index")) {
                // Observe returns the whole component before it looks at an index, so an index
                // without a name would have no effect.
                if (q.name.empty())
                    Fail(Key(path, "index"), "an element needs the field's \"name\"", p["index"]);
                q.index = Index(p["index"], Key(path, "index"), "expected an element number, 0 or more");
            }
            break;
        case QueryKind::Active:
        case QueryKind::Text:
            OnlyKeys(p, path, {key.c_str()});
            q.object = ParseObjectName(p[key], at, "expected an object path or component type");
            break;
        case QueryKind::Pref:
            OnlyKeys(p, path, {key.c_str()});
            q.target = String(p[key], at);
            break;
        case QueryKind::Log:
        case QueryKind::OpenedUrl:
            // Both keys are known to FindQueryKey, so they get a hint here instead of "nothing to
            // check". Fail does not return, which is why no break follows.
            Fail(at,
                 std::string("the ") + (q.kind == QueryKind::Log ? "log" : "addresses") +
                     " cannot be printed this way; use expect" +
                     (q.kind == QueryKind::Log ? "" : ", or print \"openedUrls\""),
                 p[key]);
        default:
            // This takes the object forms of scene, timeScale, listenerVolume and selected. The
            // value under the key is not read: {"scene": "Menu"} prints whichever scene is active.
            OnlyKeys(p, path, {key.c_str()});
            break;
    }
    return q;
}

}  // namespace parse
}  // namespace app
