// Whole scripts as projects write them (typed and untyped code, inner
// classes and inheritance, enums, signals and accessors, lambdas, static
// members, match statements, typed collections, annotations, constant
// expressions and built-in functions) analyse without a single error:
// every KXScript program goes through the analyzer before it can run.

#include "kxscript_analyzer_test_util.h"

namespace {

using KXScriptAnalyzerScripts = KXScriptAnalyzerTest;

struct ScriptCase {
	const char *name;
	const char *source;
};

const ScriptCase scripts[] = {
	{ "basics", R"KX(extends RefCounted

const MAX_HP := 100
const NAMES = ["a", "b", "c"]
const TABLE = {"x": 1, "y": 2}
const HALF = MAX_HP / 2
const SPEED: float = 3
enum Mode { IDLE, RUN = 5, JUMP }
enum { FLAG_A = 1, FLAG_B = 2, FLAG_C = FLAG_A | FLAG_B }

var hp: int = MAX_HP
var mode: Mode = Mode.IDLE
var position := Vector2(1, 2)
var items: Array[String] = []
var scores: Dictionary[String, int] = {}
var untyped
var velocity = Vector2.ZERO
static var instances := 0

signal died
signal damaged(amount: int, source)

func _init() -> void:
	instances += 1
	items.append("sword")
	scores["start"] = 0

func take_damage(amount: int, source = null) -> int:
	hp -= amount
	damaged.emit(amount, source)
	if hp <= 0:
		hp = 0
		died.emit()
	return hp

func is_alive() -> bool:
	return hp > 0

func get_mode_name() -> String:
	match mode:
		Mode.IDLE:
			return "idle"
		Mode.RUN, Mode.JUMP:
			return "moving"
		_:
			return "unknown"

func move(delta: float) -> void:
	position += velocity * delta
	position.x = clamp(position.x, 0.0, 100.0)
	position.y = clampf(position.y, 0.0, 100.0)
	var length := position.length()
	if length > 10.0:
		position = position.normalized() * 10.0

static func make_default() -> RefCounted:
	instances += 1
	return null

func total() -> int:
	var sum := 0
	for key in scores:
		sum += scores[key]
	for i in range(10):
		sum += i
	for s: String in items:
		sum += s.length()
	var i := 0
	while i < 3:
		i += 1
		if i == 2:
			continue
	return sum + FLAG_C + Mode.JUMP + HALF
)KX" },
	{ "lambdas", R"KX(extends RefCounted

var counter := 0
var callbacks: Array[Callable] = []

func apply(values: Array, f: Callable) -> Array:
	var result := []
	for v in values:
		result.append(f.call(v))
	return result

func run() -> Array:
	var factor := 3
	var double := func(x): return x * 2
	var scale := func(x: int) -> int: return x * factor
	var bump := func():
		counter += 1
		return counter
	callbacks.append(bump)
	var nested := func(a):
		var inner := func(b): return a + b + factor
		return inner.call(1)
	var r := apply([1, 2, 3], double)
	r.append_array(apply([4], scale))
	r.append(nested.call(2))
	var sorted := [3, 1, 2]
	sorted.sort_custom(func(a, b): return a < b)
	var filtered := sorted.filter(func(x): return x > 1)
	var mapped := sorted.map(func(x): return str(x))
	var total: int = sorted.reduce(func(acc, x): return acc + x, 0)
	r.append(total)
	r.append(filtered.size() + mapped.size())
	r.append(bump.call())
	return r

static func helper(x: int) -> int:
	var sq := func(y): return y * y
	return sq.call(x)
)KX" },
	{ "classes", R"KX(class_name Inventory
extends RefCounted

class Item:
	var name: String
	var weight: float = 1.0
	func _init(p_name: String = "", p_weight: float = 1.0) -> void:
		name = p_name
		weight = p_weight
	func describe() -> String:
		return "%s (%.1f)" % [name, weight]

class Weapon extends Item:
	var damage := 5
	func _init(p_name: String, p_damage: int) -> void:
		super(p_name, 2.0)
		damage = p_damage
	func describe() -> String:
		return super.describe() + " dmg " + str(damage)

class Stack:
	extends Item
	var count := 1

var items: Array[Item] = []
var by_name := {}

func add(item: Item) -> void:
	items.append(item)
	by_name[item.name] = item

func make_sword() -> Weapon:
	var w := Weapon.new("sword", 10)
	add(w)
	return w

func total_weight() -> float:
	var total := 0.0
	for item in items:
		total += item.weight
	return total

func find(p_name: String) -> Item:
	if by_name.has(p_name):
		return by_name[p_name] as Item
	return null

func describe_all() -> PackedStringArray:
	var out := PackedStringArray()
	for item in items:
		if item is Weapon:
			var w := item as Weapon
			out.append(w.describe())
		else:
			out.append(item.describe())
	return out

func heaviest() -> Item:
	var best: Item = null
	for item: Item in items:
		if best == null or item.weight > best.weight:
			best = item
	return best

static func create() -> Inventory:
	var inv := Inventory.new()
	inv.add(Item.new("apple", 0.2))
	return inv
)KX" },
	{ "math", R"KX(extends Object

const ORIGIN := Vector3(0, 0, 0)
const UP := Vector3.UP
const TAU_HALF := TAU / 2.0
const SQ := sqrt(16.0)
const MAXED := max(1, 2, 3)
const LEN := len("hello")
const RECT := Rect2(0, 0, 10, 10)
const COLOR := Color(1, 0, 0)
const RED := Color.RED
const KEY := KEY_A
const INF_VAL := INF
const HALF_PI := PI / 2

func lerp_pos(a: Vector3, b: Vector3, t: float) -> Vector3:
	return a.lerp(b, t)

func angle(v: Vector2) -> float:
	return atan2(v.y, v.x)

func transform_point(t: Transform3D, p: Vector3) -> Vector3:
	return t * p

func basis_stuff() -> Basis:
	var b := Basis()
	b = b.rotated(Vector3.UP, deg_to_rad(45.0))
	return b.orthonormalized()

func rect_test(r: Rect2, p: Vector2) -> bool:
	return r.has_point(p) and RECT.size.x > 0

func numbers() -> Array:
	var a := [abs(-1), absf(-1.5), absi(-2), sign(-3), floor(1.5), ceil(1.2), round(2.5)]
	a.append(fmod(5.0, 3.0))
	a.append(posmod(-1, 3))
	a.append(snapped(1.23, 0.1))
	a.append(int("42") + float("1.5"))
	a.append(randi() % 10)
	a.append(randf_range(0.0, 1.0))
	a.append(is_equal_approx(1.0, 1.0))
	a.append(clamp(5, 0, 3))
	a.append(wrapi(5, 0, 3))
	a.append(min(1.0, 2.0))
	a.append(str(1, 2, "x"))
	a.append(typeof(1) == TYPE_INT)
	a.append(SQ + MAXED + LEN + TAU_HALF + HALF_PI)
	a.append(COLOR.r + RED.g)
	a.append(INF_VAL > 0)
	a.append(KEY)
	return a

func ints(n: int) -> int:
	var x := n << 2
	x |= 1
	x ^= 3
	x &= 0xFF
	x = ~x
	x = -x
	x **= 2
	x %= 7
	return x / 2

func floats(f: float) -> float:
	var g := f * 2
	g /= 3
	g = g ** 0.5
	return g if g > 1.0 else -g
)KX" },
	{ "strings", R"KX(extends RefCounted

const GREETING = "Hello"
const NAME := &"player"
const PATH := ^"Some/Path"

func fmt(n: int, f: float, s: String) -> String:
	var a := "%d items" % n
	var b := "%s and %s" % [s, str(f)]
	var c := "{0} {1}".format([n, s])
	var d := s.to_upper() + s.substr(1, 2) + s.strip_edges()
	var e := GREETING + " " + String(NAME)
	var parts := s.split(",")
	var joined := ",".join(parts)
	var found := s.find("x") >= 0 or s.begins_with("a") or "x" in s
	var sn: StringName = &"abc"
	var cmp := sn == &"abc"
	var np: NodePath = PATH
	var chars := []
	for ch in s:
		chars.append(ch)
	var code := s.unicode_at(0) if s.length() > 0 else 0
	var built := char(65) + String.num(1.5) + String.chr(66)
	var multi := """line1
line2"""
	var raw := r"raw\n"
	return a + b + c + d + e + joined + str(found) + str(cmp) + str(np) + str(chars.size()) + str(code) + built + multi + raw

func keys(d: Dictionary) -> Array:
	var out := []
	for k in d.keys():
		out.append(str(k))
	out.sort()
	if d.is_empty():
		return []
	var v = d.get("missing", 0)
	out.append(v)
	d.merge({"a": 1})
	d.erase("a")
	return out

func bytes(s: String) -> PackedByteArray:
	var b := s.to_utf8_buffer()
	b.append(0)
	b.resize(10)
	return b
)KX" },
	{ "coroutines", R"KX(extends RefCounted

signal ready_to_go
signal value_changed(v: int)

var value := 0:
	set(v):
		value = v
		value_changed.emit(v)
	get:
		return value

var doubled: int:
	get:
		return value * 2

var _hidden := 0
var wrapped: int:
	get = get_wrapped, set = set_wrapped

func get_wrapped() -> int:
	return _hidden

func set_wrapped(v: int) -> void:
	_hidden = v

func wait_ready() -> int:
	await ready_to_go
	var v = await value_changed
	return 1 if v else 0

func chain() -> void:
	var r := await wait_ready()
	print(r)
	await step()

func step() -> void:
	pass

func go() -> void:
	ready_to_go.emit()
	value = 3
	wrapped = value + doubled
	value_changed.connect(func(v): print(v))
	ready_to_go.connect(step)
	if ready_to_go.is_connected(step):
		ready_to_go.disconnect(step)
)KX" },
	{ "match", R"KX(extends RefCounted

enum Kind { A, B, C }

func classify(x) -> String:
	match x:
		0:
			return "zero"
		1, 2, 3:
			return "small"
		"text":
			return "string"
		[]:
			return "empty array"
		[1, var second]:
			return "pair " + str(second)
		[var first, ..]:
			return "starts " + str(first)
		{"type": "circle", "r": var r}:
			return "circle " + str(r)
		{"type": var t, ..}:
			return "typed " + str(t)
		Kind.A:
			return "kind a"
		var other when other is int and other > 100:
			return "big"
		_:
			return "other"

func nested(v: Array) -> int:
	match v.size():
		0:
			return 0
		var n:
			match n % 2:
				0:
					return 2
			return 1
)KX" },
	{ "static", R"KX(class_name Registry
extends RefCounted

static var entries: Dictionary = {}
static var count := 0
const PREFIX = "id_"

static func register(key: String, value) -> String:
	var id := PREFIX + str(count)
	entries[id] = {"key": key, "value": value}
	count += 1
	return id

static func lookup(id: String):
	return entries.get(id)

static func clear() -> void:
	entries.clear()
	count = 0

static func _static_init() -> void:
	count = 0

func instance_method() -> int:
	return count + Registry.count

static func use_self_class() -> int:
	return Registry.count + len(Registry.entries)
)KX" },
	{ "typed", R"KX(extends RefCounted

class Node2:
	var children: Array[Node2] = []
	var parent: Node2
	var value: int = 0
	func add(child: Node2) -> Node2:
		child.parent = self
		children.append(child)
		return child
	func depth() -> int:
		var d := 0
		var p := parent
		while p != null:
			d += 1
			p = p.parent
		return d
	func sum() -> int:
		var s := value
		for c in children:
			s += c.sum()
		return s

func build() -> Node2:
	var root := Node2.new()
	var a := root.add(Node2.new())
	a.value = 3
	var b: Node2 = root.add(Node2.new())
	b.value = 4
	a.add(Node2.new()).value = 5
	return root

func typed_dicts() -> Dictionary[String, Array]:
	var d: Dictionary[String, Array] = {"a": [1, 2], "b": []}
	d["c"] = [3]
	return d

func typed_arrays() -> Array[int]:
	var a: Array[int] = [1, 2, 3]
	var b: Array[float] = [1.0, 2, 3.5]
	var c := a.duplicate()
	c.append(4)
	for f in b:
		a.append(int(f))
	var packed := PackedInt32Array(a)
	var back: Array[int] = []
	back.assign(packed)
	return a

func convert(v: Variant) -> int:
	if v is int:
		return v
	elif v is float:
		return int(v)
	elif v is String:
		return (v as String).to_int()
	return -1

func casts() -> void:
	var f: float = 3
	var i: int = 3.7 as int
	var s := str(i) as String
	var arr := [1, 2] as Array
	var o: Object = null
	var r := o as RefCounted
	print(f, i, s, arr, r)
)KX" },
	{ "annotations", R"KX(@tool
class_name Settings
extends RefCounted

@export var volume: float = 0.5
@export_range(0, 100, 1) var level: int = 10
@export_range(0.0, 1.0, 0.01, "or_greater") var ratio := 0.3
@export_enum("Easy", "Normal", "Hard") var difficulty: int = 1
@export_group("Display")
@export var fullscreen := false
@export_multiline var notes := ""
@export_subgroup("Colors")
@export var tint: Color = Color.WHITE
@export_category("Misc")
@export var tags: Array[String] = []
@export var table: Dictionary = {}
@export_flags("A", "B", "C") var flags := 0
@export_file("*.txt") var file_path := ""
@export_dir var dir_path := ""
@export_storage var stored := 1
@export_placeholder("name") var player_name := ""
@export_color_no_alpha var bg := Color.BLACK
@export_exp_easing var ease_curve := 1.0

@warning_ignore("unused_variable")
func f() -> void:
	var unused := 1

@rpc("any_peer", "call_local", "reliable")
func net() -> void:
	pass
)KX" },
	{ "misc", R"KX(extends RefCounted

var data := {}
var list := []

func args(a, b := 2, c: String = "x", ...rest) -> int:
	return a + b + c.length() + rest.size()

func varargs_call() -> int:
	return args(1) + args(1, 2) + args(1, 2, "y", 4, 5)

func objects(o: Object) -> bool:
	if not is_instance_valid(o):
		return false
	var has := o.has_method("free")
	o.set("name", "x")
	var n = o.get("name")
	o.call("to_string")
	o.set_meta("k", 1)
	var m = o.get_meta("k", 0)
	var cls := o.get_class()
	var rc := o is RefCounted
	return has and n != null and m != null and cls != "" and rc

func callables() -> void:
	var c := Callable(self, "varargs_call")
	var b := c.bind(1)
	var r = c.call()
	c.callv([])
	var is_valid := c.is_valid()
	var name := c.get_method()
	print(b, r, is_valid, name)

func assertions(x: int) -> void:
	assert(x > 0)
	assert(x < 100, "too big")
	assert(x != 50, "fifty " + str(x))

func containers() -> int:
	list.push_back(1)
	list.push_front(0)
	list.insert(1, 5)
	var last = list.pop_back()
	var first = list.pop_front()
	list.reverse()
	var idx := list.find(5)
	var has := list.has(5)
	var sl := list.slice(0, 1)
	data["a"] = list
	data[1] = "one"
	data[Vector2i(1, 2)] = true
	var keys := data.keys()
	var vals := data.values()
	var size := data.size() + keys.size() + vals.size() + sl.size()
	if has and idx >= 0 and last != null and first != null:
		size += 1
	return size

func conversions() -> Array:
	var i := int(3.5)
	var f := float(2)
	var b := bool(1)
	var s := str(true)
	var v2 := Vector2i(Vector2(1.5, 2.5))
	var c := Color("#ff0000")
	var sn := StringName("abc")
	var arr := Array(PackedInt32Array([1, 2]))
	var d := Dictionary()
	var t := type_string(typeof(i))
	return [i, f, b, s, v2, c, sn, arr, d, t]

func ternary_chain(x: int) -> String:
	return "neg" if x < 0 else "zero" if x == 0 else "pos"

func bool_ops(a: bool, b: bool) -> bool:
	return (a and not b) or (not a and b) || (a && b) and !a

func to_string_override() -> String:
	return "Misc"

func _to_string() -> String:
	return "Misc(%d)" % list.size()

func get_self() -> RefCounted:
	return self

func print_all() -> void:
	print("a", 1)
	prints("a", 1)
	printt("a", 1)
	printerr("err")
	push_error("e")
	push_warning("w")
	print_rich("[b]x[/b]")
	var h := hash("x")
	var inst = instance_from_id(get_instance_id())
	var w = weakref(self)
	print(h, inst, w)
)KX" },
	{ "enums", R"KX(extends RefCounted

enum Dir { NORTH, EAST, SOUTH, WEST }
enum Flags { NONE = 0, A = 1 << 0, B = 1 << 1, AB = A | B }
const DIR_COUNT = 4
const DIR_NAMES = ["NORTH", "EAST", "SOUTH", "WEST"]

var facing: Dir = Dir.NORTH
var flags: int = Flags.A | Flags.B

func turn_right() -> Dir:
	facing = ((facing + 1) % 4) as Dir
	return facing

func from_int(i: int) -> Dir:
	return i as Dir

func name_of(d: Dir) -> String:
	return Dir.keys()[d]

func has_flag(f: Flags) -> bool:
	return (flags & f) != 0

func iterate() -> int:
	var total := 0
	for d in Dir.values():
		total += d
	for k in Dir:
		total += Dir[k]
	if facing == Dir.SOUTH or facing in [Dir.EAST, Dir.WEST]:
		total += 1
	var t := Variant.Type.TYPE_INT
	var op := Variant.Operator.OP_ADD
	var e := Error.OK
	var x := Vector3.Axis.AXIS_X
	total += t + op + e + x + Vector3.AXIS_Y
	return total + DIR_COUNT + DIR_NAMES.size()
)KX" },
	{ "inner_access", R"KX(extends RefCounted

const OUTER_CONST = 10
enum Color2 { RED, GREEN }
static var shared := 1

class A:
	const A_CONST = 5
	enum Inner { X, Y }
	var v := OUTER_CONST
	func get_color() -> Color2:
		return Color2.GREEN
	func get_inner() -> Inner:
		return Inner.Y
	static func s() -> int:
		return A_CONST + OUTER_CONST
	class B:
		var w := A_CONST + OUTER_CONST
		func make_a() -> A:
			return A.new()

class C extends A:
	func more() -> int:
		return v + A_CONST + s() + get_inner()

func use() -> int:
	var a := A.new()
	var b := A.B.new()
	var c := C.new()
	var inner: A.Inner = A.Inner.X
	var e: Color2 = a.get_color()
	return a.v + b.w + c.more() + A.A_CONST + A.s() + inner + e + b.make_a().v
)KX" },
	{ "game", R"KX(class_name GameState
extends RefCounted

signal score_changed(new_score: int)
signal game_over(reason: String)

enum Phase { MENU, PLAYING, PAUSED, OVER }

const LEVELS: Array[Dictionary] = [
	{"name": "forest", "enemies": 5},
	{"name": "cave", "enemies": 8},
]
const BONUS_TABLE := {1: 10, 2: 25, 3: 50}

var phase: Phase = Phase.MENU
var score: int = 0:
	set(value):
		score = maxi(value, 0)
		score_changed.emit(score)
var level_index := 0
var enemies: Array[Enemy] = []
var history: Array[int] = []
var rng := RandomNumberGeneratorLike.new()

class RandomNumberGeneratorLike:
	var seed_value := 12345
	func next_int(limit: int) -> int:
		seed_value = (seed_value * 1103515245 + 12345) % 2147483648
		return seed_value % limit

class Enemy:
	var hp: int
	var alive: bool:
		get:
			return hp > 0
	func _init(p_hp: int) -> void:
		hp = p_hp
	func hit(amount: int) -> bool:
		hp -= amount
		return not alive

func start() -> void:
	phase = Phase.PLAYING
	score = 0
	level_index = 0
	spawn_level()

func spawn_level() -> void:
	enemies.clear()
	var info: Dictionary = LEVELS[level_index]
	for i in info["enemies"]:
		enemies.append(Enemy.new(10 + i))

func attack(index: int, combo: int) -> void:
	if phase != Phase.PLAYING:
		return
	if index < 0 or index >= enemies.size():
		push_error("bad index %d" % index)
		return
	var enemy := enemies[index]
	if enemy.hit(rng.next_int(20)):
		score += 100 + BONUS_TABLE.get(combo, 0)
		history.append(score)
	if enemies.all(func(e: Enemy) -> bool: return not e.alive):
		next_level()

func next_level() -> void:
	level_index += 1
	if level_index >= LEVELS.size():
		phase = Phase.OVER
		game_over.emit("won")
	else:
		spawn_level()

func alive_count() -> int:
	return enemies.filter(func(e): return e.alive).size()

func best_score() -> int:
	if history.is_empty():
		return 0
	return history.max()

func summary() -> Dictionary:
	return {
		"phase": Phase.keys()[phase],
		"score": score,
		"level": LEVELS[level_index]["name"] if level_index < LEVELS.size() else "done",
		"alive": alive_count(),
	}
)KX" },
	{ "algorithms", R"KX(extends RefCounted

static func fib(n: int) -> int:
	if n < 2:
		return n
	return fib(n - 1) + fib(n - 2)

static func quicksort(arr: Array) -> Array:
	if arr.size() <= 1:
		return arr
	var pivot = arr[arr.size() / 2]
	var left := []
	var middle := []
	var right := []
	for x in arr:
		if x < pivot:
			left.append(x)
		elif x == pivot:
			middle.append(x)
		else:
			right.append(x)
	return quicksort(left) + middle + quicksort(right)

static func primes(limit: int) -> PackedInt32Array:
	var sieve := PackedByteArray()
	sieve.resize(limit + 1)
	sieve.fill(1)
	var out := PackedInt32Array()
	for i in range(2, limit + 1):
		if sieve[i] == 1:
			out.append(i)
			var j := i * i
			while j <= limit:
				sieve[j] = 0
				j += i
	return out

static func gcd(a: int, b: int) -> int:
	while b != 0:
		var t := b
		b = a % b
		a = t
	return a

static func matrix_mul(a: Array[Array], b: Array[Array]) -> Array[Array]:
	var n := a.size()
	var result: Array[Array] = []
	for i in n:
		var row := []
		row.resize(n)
		row.fill(0)
		for j in n:
			for k in n:
				row[j] += a[i][k] * b[k][j]
		result.append(row)
	return result

static func bfs(graph: Dictionary, start) -> Array:
	var visited := {start: true}
	var queue := [start]
	var order := []
	while not queue.is_empty():
		var node = queue.pop_front()
		order.append(node)
		for next in graph.get(node, []):
			if not visited.has(next):
				visited[next] = true
				queue.push_back(next)
	return order

static func word_count(text: String) -> Dictionary:
	var counts := {}
	for word in text.to_lower().split(" ", false):
		counts[word] = counts.get(word, 0) + 1
	return counts

static func binary_search(arr: PackedInt32Array, target: int) -> int:
	var lo := 0
	var hi := arr.size() - 1
	while lo <= hi:
		var mid := (lo + hi) >> 1
		if arr[mid] == target:
			return mid
		elif arr[mid] < target:
			lo = mid + 1
		else:
			hi = mid - 1
	return -1
)KX" },
	{ "state_machine", R"KX(extends RefCounted

class State:
	var machine
	func enter() -> void:
		pass
	func exit() -> void:
		pass
	func update(_delta: float) -> String:
		return ""

class Idle extends State:
	var timer := 0.0
	func enter() -> void:
		timer = 0.0
	func update(delta: float) -> String:
		timer += delta
		return "walk" if timer > 1.0 else ""

class Walk extends State:
	var distance := 0.0
	func update(delta: float) -> String:
		distance += delta * 2.0
		if distance > 5.0:
			return "idle"
		return ""

var states := {}
var current: State
var current_name := ""

func _init() -> void:
	add_state("idle", Idle.new())
	add_state("walk", Walk.new())
	change("idle")

func add_state(state_name: String, state: State) -> void:
	state.machine = self
	states[state_name] = state

func change(state_name: String) -> void:
	if current:
		current.exit()
	current = states[state_name]
	current_name = state_name
	current.enter()

func tick(delta: float) -> void:
	if current == null:
		return
	var next := current.update(delta)
	if next != "":
		change(next)
)KX" },
	{ "more", R"KX(extends RefCounted

const PRIMES: Array[int] = [2, 3, 5, 7]
const LOOKUP := {"a": 1, "b": [1, 2]}
const DEFAULT_NAME := "anon"

var hp := 10
var config := {"speed": 2.0, "name": "x"}

class Base:
	var id := 0
	func _init(p_id: int = 0) -> void:
		id = p_id
	func describe() -> String:
		return "Base %d" % id
	func _to_string() -> String:
		return describe()

class Derived extends Base:
	var extra := ""
	func _init(p_id: int, p_extra: String = DEFAULT_NAME) -> void:
		super._init(p_id)
		extra = p_extra
	func describe() -> String:
		return super.describe() + " " + extra

class MoreDerived extends Derived:
	func _init() -> void:
		super(1, "more")
	func describe() -> String:
		var base_text := super()
		return base_text + "!"

func loops() -> int:
	var total := 0
	for i in 10:
		total += i
	for i in range(0, 10, 2):
		total += i
	for v in Vector2i(2, 3):
		total += v
	for f in 2.5:
		total += int(f)
	for p in PRIMES:
		total += p
	for pair in [[1, 2], [3, 4]]:
		total += pair[0] * pair[1]
	var callbacks := []
	for i in 3:
		callbacks.append(func(): return i * hp)
	for c in callbacks:
		total += c.call()
	return total

func dict_access() -> float:
	var speed: float = config.speed
	var nm = config["name"]
	if "speed" in config and config.has("name"):
		speed *= 2
	config.speed = 3.0
	config["new"] = nm
	return speed + LOOKUP.a + LOOKUP["b"][1]

func self_access() -> int:
	self.hp = 5
	var h := self.hp
	var s: Object = get_script()
	var cls := get_class()
	var is_rc := is_class("RefCounted")
	var named := str(self)
	return h + (1 if s == null else 0) + cls.length() + int(is_rc) + named.length()

func vectors() -> Vector2i:
	var a := Vector2i(1, 2) * 2
	var b := Vector2(a) / 2.0
	var c := Vector3(b.x, b.y, 0).cross(Vector3.UP)
	var d := a + Vector2i.ONE
	var e := -d
	var f := c.length_squared() > 0.0
	return e if f else d

func chained() -> String:
	var m := MoreDerived.new()
	var d: Base = Derived.new(2)
	var arr: Array[Base] = [m, d, Base.new()]
	var texts := PackedStringArray()
	for b in arr:
		texts.append(b.describe())
	return ", ".join(texts)

func optional_args(a: int, b: int = PRIMES[0], c := LOOKUP.size()) -> int:
	return a + b + c

func compare(a, b) -> bool:
	return a == b or a != b and a < b or a >= b

func null_checks(o: Object) -> bool:
	if o == null:
		return false
	if not o:
		return false
	return o != null and is_instance_valid(o)
)KX" },
	{ "signals", R"KX(extends RefCounted

signal hit(damage: int, critical: bool)
signal healed(amount)
signal nothing

class Listener:
	var received := []
	func on_hit(damage: int, critical: bool) -> void:
		received.append([damage, critical])
	func on_any(value = null) -> void:
		received.append(value)

var listener := Listener.new()

func wire() -> void:
	hit.connect(listener.on_hit)
	healed.connect(listener.on_any)
	nothing.connect(listener.on_any.bind(0))
	hit.connect(func(d, c): print(d, c), CONNECT_ONE_SHOT)
	var sig: Signal = hit
	var count := sig.get_connections().size()
	print(count, sig.get_name())

func fire() -> void:
	hit.emit(10, false)
	healed.emit(5)
	nothing.emit()
	emit_signal("hit", 1, true)
	var list := get_signal_list()
	print(list.size(), has_signal("hit"))

func wait_for_hit() -> Array:
	var result = await hit
	return result
)KX" },
	{ "forward", R"KX(extends RefCounted

const MAX := 10
const LIMITS := {"low": 1, "high": MAX}
enum Kind { SMALL, LARGE = MAX }
const FIRST_KIND := Kind.SMALL + 1

var head: Item
var registry: Dictionary[String, Item] = {}
var pairs: Array[Pair] = []

class Item:
	var next: Item
	var owner_pair: Pair
	var value := 0
	func make_pair() -> Pair:
		var p := Pair.new()
		p.first = self
		return p
	static func chain(n: int) -> Item:
		var first := Item.new()
		var cur := first
		for i in range(n - 1, -1, -1):
			cur.next = Item.new()
			cur = cur.next
			cur.value = i
		return first

class Pair:
	var first: Item
	var second: Item
	func swap() -> Pair:
		var p := Pair.new()
		p.first = second
		p.second = first
		return p

func build(count := MAX, kind: Kind = Kind.LARGE) -> Item:
	head = Item.chain(count)
	registry["head"] = head
	pairs.append(head.make_pair().swap())
	var total := 0
	var it := head
	while it != null:
		total += it.value
		it = it.next
	if kind == Kind.LARGE and total > LIMITS.high:
		return head.next
	return head

func numbers() -> Array:
	var a := 0xFF + 0b1010 + 1_000
	var b := 2 ** 10
	var c := 7 / 2
	var d := 7.0 / 2
	var e := -7 % 3
	var f: float = 5
	var g := int("12") + int(3.9)
	var h := 1e3 + .5
	return [a, b, c, d, e, f, g, h, FIRST_KIND]

func conditions(x, arr: Array) -> bool:
	var r: bool = x not in arr
	r = r or not x in arr
	r = r && !(x == null) || false
	return r

func static_builtins() -> Array:
	var v := Vector2.from_angle(0.5)
	var s := String.num_int64(5)
	var c := Color.from_hsv(0.5, 0.5, 0.5)
	var i := is_instance_of(v, TYPE_VECTOR2)
	var t := type_convert("5", TYPE_INT)
	var d := {"a": 1}
	var text := "%(a)s" % d if false else "{a}".format(d)
	return [v, s, c, i, t, text]
)KX" },
	{ "object", R"KX(extends Object

var data := {}

func _get(property: StringName):
	return data.get(property)

func _set(property: StringName, value) -> bool:
	data[property] = value
	return true

func _to_string() -> String:
	return "Obj"

func _notification(what: int) -> void:
	if what == NOTIFICATION_PREDELETE:
		data.clear()

func cleanup(other: Object) -> void:
	other.free()
	var c := Callable(self, "cleanup")
	c.call(null)
	call_deferred("cleanup", null)
	set_meta("x", 1)
	free()
)KX" },
	{ "static_class", R"KX(class_name MathUtil
extends RefCounted

static var cache: Dictionary = {}
static var hits := 0

class Memo:
	static var calls := 0
	static func bump() -> int:
		calls += 1
		return calls

static func fact(n: int) -> int:
	if cache.has(n):
		hits += 1
		return cache[n]
	var r := 1 if n <= 1 else n * fact(n - 1)
	cache[n] = r
	Memo.bump()
	return r

static func make() -> MathUtil:
	return MathUtil.new()

static func stats() -> String:
	return "%d hits, %d calls" % [hits, Memo.calls]

func instance_side() -> int:
	return fact(5) + MathUtil.hits + Memo.calls
)KX" },
	{ "conversions", R"KX(extends RefCounted

class Shape:
	func area() -> float:
		return 0.0

class Square extends Shape:
	var side := 1.0
	func area() -> float:
		return side * side

var shapes: Array[Shape] = []
var lookup: Dictionary[String, Shape] = {}

func take_float(f: float) -> float:
	return f * 2

func take_shape(s: Shape) -> float:
	return 0.0 if s == null else s.area()

func maybe_shape(ok: bool) -> Shape:
	if not ok:
		return null
	return Square.new()

func run(d: Dictionary) -> float:
	var total := take_float(3) + take_float(2.5)
	total += take_shape(null) + take_shape(Square.new())
	shapes.append(Square.new())
	shapes.push_back(maybe_shape(true))
	lookup["sq"] = Square.new()
	for key: String in lookup:
		total += lookup[key].area()
	for s: Shape in shapes:
		total += s.area()
	for k in d.keys():
		total += float(str(k).length())
	var sq: Square = shapes[0] as Square
	if sq:
		total += sq.side
	var any: Variant = 5
	var as_int: int = any
	var i: int = 7.0
	var arr: Array = shapes
	var back: Array[Shape] = []
	back.assign(arr)
	var sn: StringName = "text"
	var st: String = &"name"
	return total + as_int + i + back.size() + sn.length() + st.length()
)KX" },
	{ "enums_typed", R"KX(class_name Machine
extends RefCounted

enum State { IDLE, RUNNING, DONE }

signal changed(from: State, to: State)

static var instance: Machine
var state: State = State.IDLE
var visits: Dictionary[State, int] = {}
var history: Array[State] = [State.IDLE]
var children: Array[Machine] = []

class Part:
	var owner_machine: Machine
	var state: Machine.State = Machine.State.IDLE
	func advance() -> Machine.State:
		state = Machine.State.DONE
		return state

func set_state(to: State = State.RUNNING) -> void:
	var from := state
	state = to
	visits[to] = visits.get(to, 0) + 1
	history.append(to)
	changed.emit(from, to)

func describe() -> String:
	match state:
		State.IDLE, State.RUNNING:
			return "busy" if state == State.RUNNING else "idle"
		State.DONE:
			return "done"
	return State.find_key(state)

func all_states() -> Array:
	var out := []
	for s in State.values():
		out.append(State.keys()[s])
	for name in State:
		out.append(State[name])
	return out

static func get_instance() -> Machine:
	if instance == null:
		instance = Machine.new()
	return instance

func spawn() -> Machine:
	var m := Machine.new()
	children.append(m)
	var p := Part.new()
	p.owner_machine = m
	p.advance()
	return m
)KX" },
	{ "await", R"KX(extends RefCounted

signal tick(n: int)

class Base:
	func load_data() -> int:
		await Engine_like.wait()
		return 1

class Engine_like:
	signal done
	static func wait() -> void:
		pass

class Child extends Base:
	func load_data() -> int:
		var base := await super.load_data()
		return base + 1

func worker() -> int:
	var n: int = await tick
	return n * 2

func run() -> void:
	var r: int = await worker()
	var c := Child.new()
	var d := await c.load_data()
	var l := func():
		var inner := await worker()
		return inner
	var x = await l.call()
	print(r, d, x)
	tick.emit(3)
)KX" },
	{ "nested", R"KX(extends RefCounted

class Outer:
	class Inner:
		class Deep:
			var level := 3
			func get_level() -> int:
				return level
		var deep: Deep = Deep.new()
	var inner := Inner.new()

var chain := Outer.new()

func depth() -> int:
	var d: Outer.Inner.Deep = Outer.Inner.Deep.new()
	var via_chain := chain.inner.deep.get_level()
	var typed: int = chain.inner.deep.level
	return d.level + via_chain + typed

func checks(x: Object, maybe: Outer.Inner = null) -> bool:
	if x is Outer.Inner.Deep:
		var deep := x as Outer.Inner.Deep
		return deep.level > 0
	if maybe != null and maybe.deep is Outer.Inner.Deep:
		return true
	return x is RefCounted

func lambdas() -> int:
	var add := func(a: int, b: int) -> int: return a + b
	var bound := add.bind(1)
	var r: int = add.call(1, 2) + bound.call(2)
	var makers: Array[Callable] = [func(): return Outer.new(), func(): return Outer.Inner.new()]
	for m in makers:
		var o = m.call()
		if o is Outer:
			r += 1
	return r
)KX" },
	{ "utilities", R"KX(extends RefCounted

const A := lerp(0.0, 10.0, 0.5)
const B := inverse_lerp(0.0, 10.0, 5.0)
const C := remap(5.0, 0.0, 10.0, 0.0, 100.0)
const D := move_toward(0.0, 10.0, 3.0)
const E := smoothstep(0.0, 1.0, 0.5)
const F := pingpong(3.0, 2.0)
const G := wrapf(5.5, 0.0, 2.0)
const H := maxf(1.0, 2.0) + mini(3, 4) + maxi(1, 2) + minf(0.5, 1.5)
const I := deg_to_rad(180.0) + rad_to_deg(PI)
const J := floori(2.7) + ceili(2.1) + roundi(2.5) + signi(-4)
const K := is_zero_approx(0.0) and not is_nan(1.0) and is_finite(2.0)
const L := snappedf(1.27, 0.1) + snappedi(17, 5) + step_decimals(0.01)
const M := len("four") + len(&"abc")
const N := char(72) + char(105)
const O := Vector2(1, 1).x if true else 0.0
const P := clampi(15, 0, 10) + clampf(1.5, 0.0, 1.0)
const Q := absf(-2.5) + sqrt(9.0) + pow(2.0, 3.0) + exp(0.0) + log(1.0)
const R := sin(0.0) + cos(0.0) + tan(0.0) + atan(0.0) + asin(0.0) + acos(1.0)

func general() -> Array:
	var text := var_to_str([1, 2])
	var back = str_to_var(text)
	var same := is_same(back, back)
	var h := hash(text)
	var t := typeof(back)
	var r := randi_range(1, 6) + randf()
	randomize()
	seed(42)
	var id := rid_from_int64(0)
	var w = weakref(self)
	var conv := type_convert(3.5, TYPE_INT)
	var ss := str(A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R)
	return [text, same, h, t, r, id, w, conv, ss]
)KX" },
	{ "props", R"KX(class_name Props
extends RefCounted

signal size_changed

@export var width: int = 5:
	set(value):
		width = clampi(value, 0, 100)
		_recompute()
	get:
		return width

@export var height := 3:
	set = set_height

var area := 0
var _label := ""
var label: String:
	get = get_label, set = set_label

static var created := 0:
	set(value):
		created = maxi(value, created)

class Special extends Props:
	func _init() -> void:
		width = 10

func set_height(value: int) -> void:
	height = value
	_recompute()

func get_label() -> String:
	return _label

func set_label(value: String) -> void:
	_label = value.strip_edges()

func _recompute() -> void:
	area = width * height
	size_changed.emit()
	notify_property_list_changed()

func _init() -> void:
	created += 1
	label = "  box  "

func clone() -> Props:
	var p := Props.new()
	p.width = width
	p.height = height
	return p
)KX" },
};

TEST_F(KXScriptAnalyzerScripts, CorrectScriptsAnalyseClean) {
	for (const ScriptCase &script : scripts) {
		KXScriptAnalyzed a(script.source, String("res://") + script.name + ".kx");
		EXPECT_EQ(a.parse_error, OK) << script.name << "\n" << a.errors().utf8().get_data();
		EXPECT_EQ(a.error, OK) << script.name;
		EXPECT_EQ(a.errors(), String()) << script.name;
	}
}

} // namespace
