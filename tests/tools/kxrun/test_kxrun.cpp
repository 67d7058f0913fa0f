// kxrun end to end: each script under tests/modules/kxscript/e2e runs through
// the built program, and what it prints on both streams and its exit status
// must match exactly.

#include "tools/kxrun/kxrun_process.h"

#include "support/report_text.h"

#include <gtest/gtest.h>

namespace {

struct KXRunCase {
	const char *name;
	// The script file under the e2e folder and the function to call
	// (nullptr: the default).
	const char *script;
	const char *function;
	const char *out;
	const char *err;
	int status;
};

std::ostream &operator<<(std::ostream &p_stream, const KXRunCase &p_case) {
	return p_stream << p_case.name;
}

const KXRunCase kxrun_cases[] = {
	{ "Fib", "fib.kx", nullptr, "75025\n", "", 0 },
	{ "NamedFunction", "fib.kx", "small", "0 1 1 2 3 5 8 13 21 34 \n", "", 0 },
	{ "Inheritance", "inheritance.kx", nullptr,
			R"(Generic says ...
Rex says Woof and knows 2 tricks
Bit says Woof (tiny) and knows 0 tricks
true false true
2
<null>
)",
			"",
			0 },
	{ "Properties", "properties.kx", nullptr,
			R"(77.0
100.0
-273.1 C -273.1 C 2
[[0.0, 25.0], [25.0, 100.0], [100.0, -273.15]]
position set to (5.0, 2.0)
position set to (6.0, 3.0)
(6.0, 3.0)
)",
			"",
			0 },
	{ "Statics", "statics.kx", nullptr,
			R"(true ["first"] { "made": 10 }
11 16 16
2 yes
hi [1, 2, 3] 3
0 4 5 ["IDLE", "RUNNING", "DONE"] [0, 4, 5]
3
done
)",
			"",
			0 },
	{ "Lambdas", "lambdas.kx", nullptr,
			R"(42
15
3
[1, 2, 3]
[8, 5, 3, 1]
[64, 25]
17
true false
3628800
[1, 2] button pressed 2 times
[2, 4, 6]
1
)",
			"",
			0 },
	{ "AwaitSignals", "await_signals.kx", nullptr,
			R"(waiting
after call
got 7
w.got=7
worker resumed with 1
pair ["a", "b"]
worker done
worker returned 99
5
main resumed 7
chained 4
)",
			"",
			0 },
	{ "AwaitForever", "await_forever.kx", nullptr,
			R"(before
)",
			R"(kxrun: function "main" is still suspended at an await.
)",
			1 },
	{ "TypedCollections", "typed_collections.kx", nullptr,
			R"([1, 2, 3, 10] 16 true true
[1.0, 2.5]
[Item(a), Item(item), Item(c)]
a;item;c;
ann is 31
bob is 27
cid is 40
["ann", "bob", "cid"] [31, 27, 40] truetrue
3
["x", "y", "z"] x,y,z
[1, 2, 255] 3
[(1.0, 2.0)]
[1]
[7, 8]
)",
			"",
			0 },
	{ "Reflection", "reflection.kx", nullptr,
			R"(["extra", "hits", "tag"]
true false base 1
3
derived(base hello 2) derived(base hello 3) derived(base hello 4) derived(base hello 5)
hello true true
)",
			"",
			0 },
	{ "PreloadAndOwnClassName", "preload_and_class_name.kx", nullptr,
			R"(ann(7)
bo(7)
RefCounted true
true 1
42
3
1
true
)",
			"",
			0 },
	{ "LoadScripts", "load_scripts.kx", nullptr,
			R"(true true true
cid(6)
true false
)",
			R"(SCRIPT ERROR: Parse Error: Expected parameter name.
          at: KXScript::reload (res://broken.kx:1)
ERROR: Failed to load script "res://broken.kx" with error "Parse error".
   at: load (modules/kxscript/kxscript_resource_format.cpp:17)
)",
			1 },
	{ "MatchAndLoops", "match_and_loops.kx", nullptr,
			R"(zero
small
greeting
pair 1 2
pair 3 4
starts with 1
circle r=2
shape sq
big 500
other
other
small
i=1
i=3
i=4
10,7,4,1,
a-b-c-
ab
12
mid 120
)",
			"",
			0 },
	{ "RuntimeErrors", "runtime_errors.kx", nullptr,
			R"(main finished
)",
			R"(SCRIPT ERROR: Cannot read the element at key 'missing' of a value of type 'Dictionary'.
          at: read_missing_key (res://runtime_errors.kx:10)
SCRIPT ERROR: Invalid call on a value of type 'RefCounted': 'RefCounted::nope': Method not found.
          at: call_missing_method (res://runtime_errors.kx:16)
SCRIPT ERROR: Invalid call on a value of type 'RefCounted': 'RefCounted::take': Cannot convert argument 1 from String to int.
          at: pass_wrong_type (res://runtime_errors.kx:22)
SCRIPT ERROR: Operator '/' failed: Division by zero error
          at: divide_by_zero (res://runtime_errors.kx:27)
SCRIPT ERROR: Invalid operands 'String' and 'int' for operator '-'.
          at: subtract_from_string (res://runtime_errors.kx:32)
SCRIPT ERROR: Invalid call on a value of type 'Nil': 'call_me': Method not found.
          at: call_on_null (res://runtime_errors.kx:37)
SCRIPT ERROR: Index 5 is out of bounds of the Array being written.
          at: index_past_end (res://runtime_errors.kx:42)
SCRIPT ERROR: Stack overflow (stack size: 2048). Check for infinite recursion in your script.
          at: recurse (res://runtime_errors.kx:46)
SCRIPT ERROR: Invalid call on a value of type 'KXScript': 'KXScript::takes_int': Cannot convert argument 1 from String to int.
          at: pass_wrong_type_to_static (res://runtime_errors.kx:55)
)",
			1 },
	{ "GameOfLife", "game_of_life.kx", nullptr,
			R"(........
........
..#.....
...##...
..##....
........
)",
			"",
			0 },
	{ "Signals", "signals.kx", nullptr,
			R"(["hello:1", "world:[2]"] ["hello:1"]
true false
2 3
message 0
["B-x"]
["B-x", "B-y", "Uy"]
)",
			"",
			0 },
	{ "OuterAndInner", "outer_and_inner.kx", nullptr,
			R"(total set 5
total set 7
7
[1, 2, 3] 3
square 9.0 1 1
0.0
["shape made"]
)",
			"",
			0 },
	{ "AwaitMethods", "await_methods.kx", nullptr,
			R"({ "name": "level1" } [25, 50, 100]
true
lambda got { "a": 1, "b": 2 }
end
)",
			"",
			0 },
	{ "SelfCalls", "self_calls.kx", nullptr,
			R"(true 6
a>b<a>b<a>b<a>b<a
true
resumed 10
4
)",
			"",
			0 },
	{ "SelfRecursion", "self_recursion.kx", nullptr,
			R"(125250
[[[["leaf"], "1"], "2"], "3"]
4 [4, 3, 2, 1]
0.125
waiting
waiting
resumed 103
3
0
)",
			R"(SCRIPT ERROR: Operator '/' failed: Division by zero error
          at: fail_at (res://self_recursion.kx:36)
SCRIPT ERROR: Stack overflow (stack size: 2048). Check for infinite recursion in your script.
          at: deeper (res://self_recursion.kx:51)
)",
			1 },
	{ "ObjectSlots", "object_slots.kx", nullptr,
			R"(abc
kept b
free b
now d
same d
holding x
free x
holding y
free y
emptied [<null>, <null>]
24
24
2
free e
end
free a
free c
free d
)",
			"",
			0 },
	{ "StaticCalls", "static_calls.kx", nullptr,
			R"(true true false
zero, one, many:2, many:3 2.5
....ab .ab
2.25
15
41
hello! hello! HELLO!
[1, 2, 0, 1, 2, "end"]
7
12 18 6
0
22
waiting
resumed 1 one
1800
)",
			R"(SCRIPT ERROR: Invalid call on a value of type 'KXScript': 'KXScript::total': Cannot convert argument 1 from Array to Array.
          at: loose_argument (res://static_calls.kx:148)
SCRIPT ERROR: Operator '/' failed: Division by zero error
          at: divide (res://static_calls.kx:68)
)",
			1 },
	{ "InlineFrames", "inline_frames.kx", nullptr,
			R"(0 0 0 10
0 0.0 '' 1 0.5
0 0 0 11
0 0.0 '' 3 1.5
0 0 0 12
0 0.0 '' 5 2.5
300
0 [93, "3.5|4|0"] 0
0 [378, "8.5|3|0"] 0
40 55 c3211.75
[3, [2, [1, ["end"]]]]
["held", 0]
2
3.5 1.5
)",
			"",
			0 },
	{ "RecompiledLambdas", "recompile_lambdas.kx", nullptr,
			R"(0
6 plain one
0
501 plain two true
0
false plain three 7
)",
			R"(SCRIPT ERROR: Invalid call on a value of type 'Callable': 'call': Instance is null.
          at: main (res://recompile_lambdas.kx:45)
)",
			1 },
	{ "Algorithms", "algorithms.kx", nullptr,
			R"(2880067194370816120
[1, 2, 3, 5, 5, 7, 8, 9]
15 ["AB", "AC", "BC", "AB", "CA"]
4 92
3 -1
true false
fox brown quick the
{ "m": 1, "i": 4, "s": 4, "p": 2 }
)",
			"",
			0 },
	{ "ObjectHooks", "object_hooks.kx", nullptr,
			R"(made temp
freeing temp
after drop
42 7 { &"foo": 42, &"bar": 7 }
obj predelete
freeing kept
end
)",
			"",
			0 },
	{ "Iteration", "iteration.kx", nullptr,
			R"(3 2 1 
h|é|é|
0.5 1.5 
1.0
{  }
321
123
)",
			"",
			0 },
	{ "ByNameAccess", "by_name_access.kx", nullptr,
			R"(figure/0/0.0 0 figure
quad/4/4.0 4 quad
blob many blob
quad/4/4.0 4 quad
figure/0/0.0 0 figure
[3.0, true, 3, 10, 101]
[2.5, true, 2.5, 10, 101]
[1, 2]
2.5 5
)",
			R"(SCRIPT ERROR: Cannot set member 'ratio' of a value of type 'RefCounted' to a value of type 'Array'.
          at: bad_write (res://by_name_access.kx:62)
SCRIPT ERROR: Invalid call on a value of type 'RefCounted': 'RefCounted::count': Method expected 2 argument(s), but called with 1.
          at: bad_call (res://by_name_access.kx:66)
SCRIPT ERROR: Invalid call on a value of type 'RefCounted': 'RefCounted::nothing': Method not found.
          at: missing (res://by_name_access.kx:70)
)",
			1 },
	{ "MemberReads", "member_reads.kx", nullptr,
			R"(1 [1, 2]
bee [3]
70 <null>
1 [1, 2]
bee [3]
1 [1, 2]
bee [3]
70 <null>
1 [1, 2]
bee [3]
[1, 2] [9]
0.5
1.5
2.5

)",
			R"(SCRIPT ERROR: Cannot read member 'x' of a value of type 'RefCounted'.
          at: read (res://member_reads.kx:29)
)",
			1 },
	{ "MovedArguments", "moved_arguments.kx", nullptr,
			R"(15
1 2
a!
free a
after a
b?
after b
7
free b
)",
			R"(SCRIPT ERROR: Invalid call on a value of type 'KXScript': 'KXScript::pair': Cannot convert argument 2 from String to int.
          at: main (res://moved_arguments.kx:46)
)",
			1 },
	{ "Health", "health.kx", nullptr,
			R"(["100->70", "70->100", "100->0", "died"]
false 0 100
)",
			"",
			0 },
	{ "TextProcessing", "text_processing.kx", nullptr,
			R"({
  meta: {
    ok: true
    v: 4
  }
  n: 1.5
  name: "kelvo"
  tags: ["a", "b"]
}
the 3
and 2
cat 1
[2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47]
1 2 Fizz 4 Buzz Fizz 7 8 Fizz Buzz 11 Fizz 13 14 FizzBuzz
)",
			"",
			0 },
	{ "Annotations", "annotations.kx", nullptr,
			"",
			R"(SCRIPT ERROR: Parse Error: Class "Shape" hides a global script class.
          at: KXScript::reload (res://annotations.kx:7)
)",
			1 },
	{ "Graphs", "graphs.kx", nullptr,
			R"(["a", "b", "c", "d", "e", "f"]
[0, 3, 1, 4]
)",
			"",
			0 },
	{ "CallbackErrors", "callback_errors.kx", nullptr,
			R"(init done
after emit
after setter 0
made bad: true
inf
<null>
end
)",
			R"(SCRIPT ERROR: Cannot read member 'nothing' of a value of type 'Dictionary'.
          at: <anonymous lambda> (res://callback_errors.kx:17)
SCRIPT ERROR: Index 3 is out of bounds of the Array being read.
          at: @v_setter (res://callback_errors.kx:6)
SCRIPT ERROR: Invalid call on a value of type 'Nil': 'boom': Method not found.
          at: _init (res://callback_errors.kx:10)
SCRIPT ERROR: Index 1 is out of bounds of the Array being read.
          at: <anonymous lambda> (res://callback_errors.kx:27)
)",
			1 },
	{ "DeferredChain", "deferred_chain.kx", nullptr,
			R"(main done
chain 3
chain 2
chain 1
chain 0
)",
			"",
			0 },
	{ "AwaitGather", "await_gather.kx", nullptr,
			R"([1, 3, 2]
first 1
second 2
)",
			"",
			0 },
	{ "ComputedProperties", "computed_properties.kx", nullptr,
			R"(4 12
true false 2
1 0
true { "pear": 1 }
)",
			"",
			0 },
	{ "Constructors", "constructors.kx", nullptr,
			R"(Animal init
Dog init
42
Animal init
Dog init
1
)",
			"",
			0 },
	{ "ExportedProperties", "exported_properties.kx", nullptr,
			R"x(Main 0 0 '' 128 ''
speed 3 0 '' 4102 ''
ints 28 23 '2:' 4102 ''
items 28 23 '24/17:Resource' 4102 ''
item 24 17 'Resource' 4102 'Resource'
vecs 35 23 '5:' 4102 ''
ranged 30 23 '2/1:0.0,10.0' 4102 ''
table 27 23 '4:;2:' 4102 ''
loose 27 23 '4:;0:' 4102 ''
element 2 2 'Fire:0,Water Level:5' 69638 'res://exported_properties.kx.Element'
elements 27 0 '' 4102 ''
untyped_array 28 0 '' 4102 ''
kind 2 2 'Fire:0,Water Level:5' 69632 'res://exported_properties.kx.Element'
plain 0 0 '' 135168 ''
Looks 0 0 'look_' 64 ''
look_flags 2 6 'Fire,Water,Earth:8,Air:+16' 4102 ''
look_layers 2 8 '' 4102 ''
Texts 0 0 '' 256 ''
placeholder 4 20 'a, b' 4102 ''
notes 4 18 '' 4102 ''
file 4 13 '*.png,*.jpg' 4102 ''
pace 4 2 'Slow:30,Fast:60' 4102 ''
Numbers 0 0 '' 64 ''
hp 2 1 '0.0,100.0,1.0,or_greater' 4102 ''
ease 3 4 '' 4102 ''
stored 2 0 '' 4098 ''
custom 2 1 '1,5' 4098 ''
custom_default 3 99 'x' 4102 ''
{ &"plain_rpc": { "rpc_mode": 2 }, &"full_rpc": { "rpc_mode": 1, "call_local": true, "transfer_mode": 1, "channel": 2 } }
)x",
			"",
			0 },
	{ "ExportErrors", "export_errors.kx", nullptr,
			"",
			R"x(SCRIPT ERROR: Parse Error: Cannot use simple "@export" annotation with variable without type or initializer, since type can't be inferred.
          at: KXScript::reload (res://export_errors.kx:5)
SCRIPT ERROR: Parse Error: "@export_range" annotation requires a variable of type "float", "Array[float]", "PackedFloat32Array", or "PackedFloat64Array", but type "String" was given instead.
          at: KXScript::reload (res://export_errors.kx:6)
SCRIPT ERROR: Parse Error: Invalid argument 2 of annotation "@export_flags": The flag value must be at least 1 and at most 2 ** 32 - 1.
          at: KXScript::reload (res://export_errors.kx:7)
SCRIPT ERROR: Parse Error: Invalid argument 2 of annotation "@export_flags": The flag value must be at least 1 and at most 2 ** 32 - 1.
          at: KXScript::reload (res://export_errors.kx:8)
SCRIPT ERROR: Parse Error: Invalid argument 2 of annotation "@export_flags": Expected flag name.
          at: KXScript::reload (res://export_errors.kx:9)
SCRIPT ERROR: Parse Error: Invalid argument 1 of annotation "@export_flags": Expected flag value.
          at: KXScript::reload (res://export_errors.kx:10)
SCRIPT ERROR: Parse Error: Invalid argument 1 of annotation "@export_flags": The flag value must be a valid integer.
          at: KXScript::reload (res://export_errors.kx:11)
SCRIPT ERROR: Parse Error: Argument 1 of annotation "@export_file" is empty.
          at: KXScript::reload (res://export_errors.kx:12)
SCRIPT ERROR: Parse Error: Argument 1 of annotation "@export_enum" contains a comma. Use separate arguments instead.
          at: KXScript::reload (res://export_errors.kx:13)
SCRIPT ERROR: Parse Error: "@export_enum" annotation requires a variable of type "int", "Array[int]", "PackedByteArray", "PackedInt32Array", "PackedInt64Array", "String", "Array[String]", "PackedStringArray", "StringName", or "Array[StringName]", but type "float" was given instead.
          at: KXScript::reload (res://export_errors.kx:14)
SCRIPT ERROR: Parse Error: "@export_color_no_alpha" annotation requires a variable of type "Color", "Array[Color]", or "PackedColorArray", but type "int" was given instead.
          at: KXScript::reload (res://export_errors.kx:15)
SCRIPT ERROR: Parse Error: Annotation "@export_storage" cannot be used with another "@export" annotation.
          at: KXScript::reload (res://export_errors.kx:16)
SCRIPT ERROR: Parse Error: Annotation "@export" cannot be applied to a static variable.
          at: KXScript::reload (res://export_errors.kx:17)
SCRIPT ERROR: Parse Error: "@export_multiline" annotation requires a variable of type "String", "Array[String]", "PackedStringArray", "Dictionary", or "Array[Dictionary]", but type "Variant" was given instead.
          at: KXScript::reload (res://export_errors.kx:18)
SCRIPT ERROR: Parse Error: Export type can only be built-in, a resource, a node, or an enum.
          at: KXScript::reload (res://export_errors.kx:19)
SCRIPT ERROR: Parse Error: Invalid argument 1 of annotation "@export_node_path": The class "Resource" does not inherit "Node".
          at: KXScript::reload (res://export_errors.kx:20)
SCRIPT ERROR: Parse Error: Invalid RPC argument. Must be one of: "call_local"/"call_remote" (local calls), "any_peer"/"authority" (permission), "reliable"/"unreliable"/"unreliable_ordered" (transfer mode).
          at: KXScript::reload (res://export_errors.kx:23)
SCRIPT ERROR: Parse Error: Invalid RPC config. The locality ("call_local"/"call_remote") must be specified no more than once.
          at: KXScript::reload (res://export_errors.kx:28)
)x",
			1 },
	{ "ScriptObjects", "script_objects.kx", nullptr,
			R"x(3.0 true 3 <null> 8
<null> 2.5 2.5
[1] true false
["B._set only_b", "B._set int_one", "A._set int_one", "B._set both", "A._set both", "B._set neither", "A._set neither"]
A:from_a B:from_b A:both <null>
["b_member:0", "b_virtual:2", "a_member:4096", "log:4096", "a_virtual:6"]
true false 100 <null>
["A 41", "B 41", "B 42", "A 42"]
)x",
			R"x(SCRIPT ERROR: Cannot set member 'ratio' of a value of type 'KXScript' to a value of type 'Array'.
          at: script_object (res://script_objects.kx:94)
SCRIPT ERROR: Invalid call on a value of type 'KXScript': 'KXScript::stringify': Method not found.
          at: engine_static_through_subclass (res://script_objects.kx:99)
)x",
			1 },
	{ "MemberLifecycle", "member_lifecycle.kx", nullptr,
			R"x(["root", "inner", "deeper", "second"] <null> 5
base first
base second
derived third
derived _init 2.0
base first derived third
base first
base second
derived third
derived _init 3.0
chained _init
["get", "get", "set 15 old 10"]
["get", "get", "set 14 old 15"]
total get
total set 2
total get
2
)x",
			"",
			0 },
	{ "FreedObjects", "freed_objects.kx", nullptr,
			R"x(predelete hp=3
hp after free: <null>
written: 7
predelete hp=3
inner call sees <null>
outer call sees <null>
predelete hp=3
predelete hp=3
predelete hp=3
victim sees <null> <null>
false
hp after detach: <null>
<null>
false
<null> false
<null>
member default
_init goes on
<null>
RefCounted <null>
3 [1, 2]
predelete hp=3
)x",
			R"x(SCRIPT ERROR: Invalid call on a value of type 'Nil': 'append': Method not found.
          at: die (res://freed_objects.kx:25)
SCRIPT ERROR: Invalid call on a value of type 'previously freed': 'helper': Instance is null.
          at: die_then_call (res://freed_objects.kx:38)
SCRIPT ERROR: Cannot call the parent method 'greet' on a previously freed instance.
          at: die_then_parent (res://freed_objects.kx:43)
SCRIPT ERROR: Cannot call the parent method 'greet' on an object whose script was removed.
          at: detach_then_parent (res://freed_objects.kx:49)
)x",
			1 },
	{ "TypedReturns", "typed_returns.kx", nullptr,
			R"([0, 1, 4, 9, 16, 25] true 2
mean=9.17 min=0 max=25
{ "a": [1, 2] }
[1, 2]
[[1, 2], []] 2
["a", "b", "c"] true 2
[1, 2, 3][1, 2, 3, 4] true
3 1 true
)",
			"",
			0 },
	{ "Closures", "closures.kx", nullptr,
			R"(4
[1, 11, 21]
6
sub of counter
XY
15 6
named my_name
)",
			"",
			0 },
	{ "InheritedStatics", "inherited_statics.kx", nullptr,
			R"(112 112 6
0
changed
)",
			"",
			0 },
	{ "AwaitInExpressions", "await_in_expressions.kx", nullptr,
			R"(total 110
argument 6!
index 3
list [8, 9, 100]
dictionary { "k": 10 }
nested 7
matched 7
format 100-11
loop 0 20
loop 1 21
completed 12
)",
			"",
			0 },
	{ "CallSites", "call_sites.kx", nullptr,
			R"x(A.x A
B.x B
A.x C+A
D.x(getter) D
A.x A
A.x A
B.x B
A.x C+A
D.x(getter) D
A.x A
D setter set
["set", "set", "set", "D.x(getter)", "set"]
dictionary x
x1 y1 v1
x1 y1 v1
written y1 v2 written <null>
again <null>
)x",
			"",
			0 },
	{ "Formatting", "formatting.kx", nullptr,
			R"([a-b]
[[1, 2]]
[abc]
[100%]
[50%]
[ 3.14|-2.500  |-002.500]
[-0.000000 +inf   inf]
[0 0.2 1.00 3]
[nan|    3.1416|]
[ff FF 10 -ff]
[ffffffff 18446744073709551615]
[-9223372036854775808 3]
[-0042|  -42|-42  |+7|+3   |]
[b a|a a|c a b]
[   7|2.2|x  |]
[Aé    B|C  |]
[(1.000000, -2.000000) (1.0, 2.0, 3.0) (1.000000, 2.000000)]
[(0001.500, -002.000, 0003.000)]
[        hi|hi        |abcdef|]
[<null> true 1.0 name]
[{ "a": 1, "b": [1.5, "x"] }]
[["a", "b"]]
[(0.5, 2.0)|(1.0, 0.0, 0.0, 1.0)|[P: (1.0, 2.0), S: (3.0, 4.0)]]
[%d]
x=5 <null> 007:05 12.35%
a and b 1 + 2 12
Bob has 10 HP at (1.0, 2.0)
11x [1, 2]-[1, 2]
)",
			"",
			0 },
	{ "ArrayMethods", "containers.kx", "arrays",
			R"([5, 3, 8, 1, 9, 2] [1, 2, 3, 5, 8, 9]
[9, 8, 5, 3, 2, 1]
["Cherry", "apple", "banana"] [1.5, 3, "a", <null>, 2]
[10, 6, 16, 2, 18, 4] [5, 3, 1, 9] 28 128
true true true false true [1, 2]
[3, 8] [9, 2] [9, 1, 8, 3] [2, 1, 3] [5, 3, 8, 1, 9, 2] [2, 1] [3, 2, 1]
["b", "c"] ["d", "c", "b", "a"]
2 -1 5 -1 true 1 true -1 0
1 4
5 2 1 9 <null> <null> a 2.5
[0, 1, 99, 2, 3, 4, 77, 5]
5 1 3 [2, 4, 77] <null> <null>
[2, 4, 77, <null>, <null>] [0, 0, 0]
[7, 7, 7, 7, 7]
1 3 0 4 3
[2, 1, 3] [2, 1, 3, 9] true true true
[[1, 9], { "k": [2, 8] }] [[1], { "k": [2] }]
[1, 2, 3, 4] 2 true false
[1.0, 2.0, 3.0, 4.0] [1.0, 2.0]
[[0, 0, 0], [0, 0, 5], [0, 0, 0]]
)",
			"",
			0 },
	{ "DictionaryMethods", "containers.kx", "dictionaries",
			R"({ "b": 2, "a": 1, 3: "three", (1.0, 1.0): [1] } 4 ["b", "a", 3, (1.0, 1.0)] [2, 1, "three", [1]]
{ "a": 1, 3: "three", (1.0, 1.0): [1], "c": 5, &"b": 6 } true false true <null> 7 1 6 6
c <null> true true false true
10 10 10
{ "x": 1, "y": 3 }
{ "x": 9, "y": 3, "z": 4 } { "x": 9, "y": 3, "z": 4, "w": 0 } { "x": 9, "y": 3, "z": 4 }
9 100 true false
x=9;y=3;z=4;
{  } { 1: 1, 1.0: 2, "1": 3 }
{ "a": 1, "b": 2, "c": 3 } ["z", "a"] { true: 1, <null>: 2 }
{ "k": 2 } 1
{ "a": 1, "b": 2 } true 4 2
["cid", "ann", "bob"] 98
{ "a": { "b": [1, { "c": 3 }, 4] } } 3
)",
			"",
			0 },
	{ "Arithmetic", "numbers.kx", "arithmetic",
			R"(3 -3 -3 1 -1 1 3.5 3.75
2.0 6.0 1024 1.4142135623731 0 4 -4 64
4611686018427387904 -9223372036854775808 -4 -6 2 7 5
-9223372036854775808 9223372036854775807 -2 -9223372036854775808 -9223372036854775808
8 22
inf -inf nan 1.5 -1.0 2 2.0
31 5 1000000 1000.0 0.5 1.0 -16 0.3 false true
true true true true true true true
)",
			"",
			0 },
	{ "NumberConversions", "numbers.kx", "conversions",
			R"(3 -3 2.0 12 12 1000.0 2.5 1 false true 12a
3.0 -3.0 -2.0 2.0 3 3.5 -1 0.0 3 -2 2
true false 1 7 float 6
5.0 2 2 2.5 5.0 3
)",
			"",
			0 },
	{ "MathUtilities", "numbers.kx", "utilities",
			R"(5 10 8 7.5 -2.0 3.0 10
2 2.0 2 2.0 0.0 1.0 1.0
2.5 3 2.0 3 0 5 0.0 1 2.0
5.0 2.5 0.5 50.0 (1.0, 2.0) -1.5707963267949
10.0 5.0 0.5 0.125 2 32 3.14159265358979 180.0
4.0 1024.0 1.0 0.0 true true true true 4 -1.0 1.0 nan
3.14159265358979 6.28318530717959 inf -inf nan 0.33333333333333 33.3333333333333 10000000000000000.0 123456789.123 0.000001 -0.00000015
881477183 true [881477183, 0] 5
6 true
)",
			"",
			0 },
	{ "IntegerDivisionByZero", "numbers.kx", nullptr,
			R"(before
(1, 2) (2, 1)
)",
			R"(SCRIPT ERROR: Operator '/' failed: Division by zero error
          at: division_errors (res://numbers.kx:64)
SCRIPT ERROR: Operator '%' failed: Modulo by zero error
          at: modulo_errors (res://numbers.kx:71)
SCRIPT ERROR: Operator '/' failed: Division by zero error
          at: main (res://numbers.kx:81)
)",
			1 },
	{ "InstanceDictionaries", "instance_dictionaries.kx", nullptr,
			R"(_init ran
{ "@subpath": ^"", "@path": "res://instance_dictionaries.kx", &"hp": 5, &"level": 2, &"items": ["sword"] }
5 2 ["sword"] true true
{ "@subpath": ^"Chest/Lock", "@path": "res://instance_dictionaries.kx", &"code": 1234 }
text 4 true
1 9 ["sword"]
<null> <null>
a1true
[] 27
)",
			R"x(SCRIPT ERROR: Invalid argument for built-in function "inst_to_dict()": Not a script with an instance.
          at: main (res://instance_dictionaries.kx:38)
)x",
			1 },
	{ "BadInstanceDictionaries", "instance_dictionaries.kx", "bad_dictionaries",
			R"(<null>
<null>
done
)",
			R"x(SCRIPT ERROR: Invalid argument for built-in function "dict_to_inst()": Invalid instance dictionary format (missing @path).
          at: restore (res://instance_dictionaries.kx:49)
SCRIPT ERROR: Invalid argument for built-in function "dict_to_inst()": Invalid instance dictionary (invalid subclasses).
          at: restore (res://instance_dictionaries.kx:49)
)x",
			1 },
	{ "CallableValues", "callables.kx", nullptr,
			R"(RefCounted(Callables)::add add true true true true true
3 7 15 [1] 3
3 2 3 1
[] 1 true false
6 9 2 true 6 scaled
<anonymous lambda>(lambda) scaled(lambda) @KXScript::len @GlobalScope::abs 4 2 4 0
[0, 10, 20] true false
5 null::null false true
true true 1
["1 plain", "2 bound", "tick once", "tick counted", "tick counted"]
emitted []
deferred ["3 plain", "4 plain"]
)",
			"",
			0 },

	{ "StringMethods", "string_methods.kx", nullptr,
			R"(-1 0 1 0 3 0
ello el 2 2 3
3 1 1.0 0.0 ["ab", "bc"] []
true false true
Hi x and y Hi x hello world
hllo h bbnbnb bAb bbb
ababab|ab||abc acb
["a", "b", "c"] [""] [] ["a", "", "b"] ["a", "b"]
["a", "b,c"] ["a,b", "c"] ["a", "b", "c"] ["a", "b", "c"]
[1.0, 0.0, 2.5] [1.0, 2.5] [] a-b-c||
hel llo |hello he
a  ||axx xxa |
|dir.d/file gz a/b.tar
a/b a/b a/b a//b b
  a\n\n  b a\n  b\n a\nb a\n\tb
5381 177670 d41d8cd98f00b204e9800998ecf8427e 66ddcd97cfdeabb2f6fb8a999b4bc76f true true
false true true false
true true true false false true
a/c res://a/b /a res://../a ../a
res://a res:// / a |b |abc
a&lt;b&gt;&amp;' a&lt;b&gt;&amp;&apos; &amp;lt; <AB&unknown; &lt; &#0;
a%20b%2F%C3%BC a b/ü a b a+b 100% %zz %4 %4z
\\ \" \v/ a_b_c_d_e _ a_b
true false false true false false true
true false false true true true true false false
true false true false false
true true true true false false
true false false true true true false true
true false false false
12 -12 12 12 0 9223372036854775807 -9223372036854775808
0.0 350.0 0.0 -0.5
255 255 255 -16 5 -5 0
   ab|abxyxyxy|ab|ab|   ab|
3.14 3.00 3.10 3 005 -005.25 1234 .5
c cab a abc
[195, 169] [97, 0] [97, 0, 0, 0] [97, 0, 0, 0] [] 4
[10, 255] [] [97]
3.14 5.0 0.1 1234.5 3.0 4 nan
123.456 100 1e+20 1.5e-07 0.001 1e-05 0 -0 inf
ff FF -ff 0 -9223372036854775808 18446744073709551615 ffffffffffffffff
A A 0 B|1024 B|1.00 KiB|1.50 KiB|150.0 KiB|1024 KiB|1.00 MiB|16.00 EiB
5381 177670 3 ["a", "b"] el
)",
			"",
			0 },
	{ "MathTypeMethods", "math_types.kx", "methods",
			R"(3.0 5.0 25.0 (0.6, 0.8) 3.0 -4.0 0.92729520797729 5.0 (3.0, 4.0) (-3.0, -4.0) (3.0, 4.0) (1.5, 2.0) (0.6, 0.8) (2.0, 2.0) (4.0, 4.0) (0.6, 0.8) (2.4, 3.2) false (4.0, -3.0) 0.75 (-3.0, 4.0) (3.0, -4.0) (3.0, 0.0)
(0.0, -1.0) (0.0, 0.0) (1.0, 1.0) (1.0, 0.0) (inf, inf) (0.0, 0.0, -1.0) (0.0, 1.0, 0.0) (-1, 0) (0.0, 0.0, 1.0)
(4.0, 8.0) 4.0 true (8.0, 4.0) (2.0, 4.0) (8.0, 16.0) true true
(2.0, -1.0, 0.0) 3.74165749549866 2 0 (2.0, 3.0, 4.0) (-1.0, 2.0, -3.0)
(1.0, 0.0, 0.0, 1.0) (1.0, 1.0, 1.0, 1.0) (0.5, 0.5, 0.5, 1.0) (1.0, 0.502, 0.0, 1.0) (0.0, 1.0, 0.0, 0.502) ff0000ff ff0000 (0.5, 0.0, 0.5, 1.0) (0.0, 1.0, 1.0, 1.0) (1.0, 0.502, 0.0, 1.0) 255 0.5 (0.0, 1.0, 1.0, 1.0) 0.0 (0.0, 0.0, 0.5, 1.0) (1.0, 0.5, 0.5, 1.0) (0.5, 0.0, 0.0, 0.5)
[P: (0.0, 0.0), S: (10.0, 10.0)] true false true [P: (5.0, 5.0), S: (5.0, 5.0)] [P: (0.0, 0.0), S: (21.0, 21.0)] (5.0, 5.0) (10.0, 10.0) [P: (-1.0, -1.0), S: (12.0, 12.0)] 100.0 [P: (-5.0, 0.0), S: (15.0, 10.0)] true (4, 6)
(10.0, 0.0) (10.0, 1.0) 1.57079637050629 [X: (1.0, 0.0), Y: (0.0, 1.0), O: (0.0, 0.0)] (0.0, 10.0) [X: (1.0, 0.0), Y: (0.0, 1.0), O: (1.0, 2.0)] [X: (2.0, 0.0), Y: (0.0, 3.0), O: (0.0, 0.0)]
[X: (1.0, 0.0, 0.0), Y: (0.0, 1.0, 0.0), Z: (0.0, 0.0, 1.0)] true (1.0, 1.0, 1.0) 4.0 10.0 [X: (1.0, 0.0, 0.0, 0.0), Y: (0.0, 1.0, 0.0, 0.0), Z: (0.0, 0.0, 1.0, 0.0), W: (0.0, 0.0, 0.0, 1.0)]
1.0 2 3 (1.0, 2.0) 1.57079637050629 (1.0, 0.0) (5.0, 4.0) (3, 1) (0.4, 0.2) (0.4, 0.4)
(1, 2) (3, -2) (2, 4, 6) (1.0, 2.0) (1, -1) (1.0, 2.0, 3.0)
(1.0, 0.4, 0.6, 0.502) 1.0 0.54199999570847 (0.3342, 0.1337, 0.2005, 0.751) (1.0, 0.4, 0.6, 0.502) 4284914048 (1.0, 0.0, 0.0, 1.0) (1.0, 0.0, 0.0, 1.0) (0.0, 0.0, 0.0, 1.0)
)",
			"",
			0 },
	{ "MathTypeMembersAndIndexes", "math_types.kx", "members_and_indexes",
			R"((2, -2)
(5, -2) 16777216.0
(4.0, 6.0)
[P: (1.0, 2.0), S: (-1.0, -2.0)]
128 255 0
1.0
0.0
false 0.49803921580315
0.5 0.80000001192093
(0.5, 0.5, 0.5, 1.0) (0.0, 0.0, 0.0, 1.0)
(1.0, 1.0, 1.0, 1.0) 1.5
[X: (1.0, 2.0, 3.0), Y: (0.0, 1.0, 0.0), Z: (0.0, 0.0, 1.0)] (1.0, 2.0, 3.0)
[N: (0.5, 0.0, 0.0), D: 5] 5.0
c
ac
axc
(3.0, 2.0)
(2, 0) (0, -2) (1, 0)
[44, 0, 0] [255] [255] 7
(0.0, 0.0) (1.0, 2.0, 3.0) 0.75
zero neg
5.0 5.0 6.0 5.0 c
1.0 2.0 3.0 
0.0 0.25 0.5 0.75 5.0 3.0 1.0 0 3 6 9 10 7 4 1 
[1, 2] [9, 2]
)",
			"",
			0 },
	{ "PackedArrays", "packed_arrays.kx", nullptr,
			R"(3 2 1 2 4100093049 false
[2, 3] <null> 5 true 0
[44, 255] [1, -2147483648, 1] 0.10000000149012 0.10000000149012 0 false
[(0.0, 0.0, 0.0, 1.0), (0.0, 0.0, 0.0, 1.0)] ["", ""] 0
[1, 2, 1, 2]
0220-1-1 200-1-1-1 2 true [7, 5]
false-10true1true
true 1 1 0 0 false
truefalsetrue
["b", "c", "d", "e"]["d", "e"]["b", "c", "d"]["a", "b"][][]
[1, 0, 0, 0, 254, 255, 255, 255] [0, 0, 128, 63] [97, 98, 0, 0, 195, 169, 0]
["", "B", "a", "b"] [(0.0, 5.0), (1.0, -1.0), (1.0, 2.0)] 130 1 02
[1, 2, 3][1, 2, 3][1, 2, 3]
Hi Hi é Hi 000f10ff
)",
			"",
			0 },
	{ "PackedArrayEncodings", "packed_arrays.kx", "encodings",
			R"([1, [2]][1, [2, 3]] [1, [2]] 1 <null> 
4 7
513 1.5 -2 254 0.5 4
[4, 0, 0, 0, 2, 0, 0, 0, 104, 105, 0, 0] hi 12 true
8 5
[1, 2] [1.0] abc
[4, 3, 2, 1]
)",
			"",
			0 },
	{ "MatchPatterns", "match_patterns.kx", nullptr,
			R"(empty array
empty dict
two or more
two or more
one
a is 1
has a and b
a=5
a=5
null
true
other 1
float one
x or y
left
other 7
other false
{ "UP": 0, "DOWN": 5, "LEFT": 6, "RIGHT": -1 } 0 5 6 -1 0 10 11
["UP", "DOWN", "LEFT", "RIGHT"] [0, 5, 6, -1] 4 true 6 DOWN
6 2 true UP
3.5 ["a", "b"] { "max": 10 } 10 3
high 5
after unmatched
nested z=3
p=(1.0, 2.0) h=10
three
string pattern matched 21
name pattern matched 4
name pattern matched 21
no text
)",
			"",
			0 },

	{ "JsonSaveGames", "json.kx", nullptr,
			R"x({"alive":true,"hp":30,"inventory":["sword","potion"],"name":"ann","pet":null,"pos":[3.0,4.0]}
{
  "name": "ann",
  "hp": 30,
  "pos": [
    3.0,
    4.0
  ],
  "inventory": [
    "sword",
    "potion"
  ],
  "alive": true,
  "pet": null
}
[1.0,0.5,100000000000000000000.0,0.0,7,"tab\there",{"1":"one","2":"two","b":1}]
0.333333333333333 0.3333333333333333 ["(1.0, 2.0)","name",[1,2]]
{ "alive": true, "hp": 30.0, "inventory": ["sword", "potion"], "name": "ann", "pet": <null>, "pos": [3.0, 4.0] } 3
ann 30 (3.0, 4.0) ["sword", "potion"]
0 { "level": 3.0, "tags": ["a", "b"] } {"level": 3, "tags": ["a", "b",],}
43 line 1: Expected value, got ''}'' | data { "level": 3.0, "tags": ["a", "b"] }
43 line 0: Expected ',' | data { "level": 3.0, "tags": ["a", "b"] }
43 line 0: Expected key | data { "level": 3.0, "tags": ["a", "b"] }
43 line 0: Invalid escape sequence | data { "level": 3.0, "tags": ["a", "b"] }
43 line 0: Expected 'true', 'false', or 'null', got 'True' | data { "level": 3.0, "tags": ["a", "b"] }
43 line 0: Expected 'EOF' | data <null>
43 line 0: Unknown error getting token | data <null>
{ "set": true } true
{"type":"Dictionary","args":["s:pos",{"type":"Vector2","args":[1.0,2.0]},"s:id","i:7","s:tags",{"type":"PackedStringArray","args":["a"]}]}
{ "pos": (1.0, 2.0), "id": 7, "tags": ["a"] } 5 2
JSON { "level": 4.0, "party": ["ann", "bob"] } true
)x",
			"",
			0 },
	{ "SaveFiles", "save_files.kx", nullptr,
			R"(true true 0
146 146
slot 1 | ["ann", "30", "sword, shield"] | 513 70000 0.1
{ "level": 3, "pos": (1.5, 2.0), "tags": ["a"] } end [1, 2, 3] true
slot 1 3
29548 true
false
true File not found true true 7
)",
			"",
			0 },

	{ "EmptyScript", "empty.kx", nullptr, "", "kxrun: no static function \"main\" in \"res://empty.kx\".\n", 1 },
	{ "MissingFunction", "fib.kx", "nope", "", "kxrun: no static function \"nope\" in \"res://fib.kx\".\n", 1 },
	{ "ParseError", "parse_error.kx", nullptr, "",
			"SCRIPT ERROR: Parse Error: Expected closing \")\" after grouping expression.\n"
			"          at: KXScript::reload (res://parse_error.kx:3)\n",
			1 },
	{ "AnalysisError", "compile_error.kx", nullptr, "",
			"SCRIPT ERROR: Parse Error: Identifier \"missing_name\" not declared in the current scope.\n"
			"          at: KXScript::reload (res://compile_error.kx:3)\n",
			1 },
	{ "SignedZeroConstants", "builtin_values.kx", "signed_zero_constants", "inf -inf\n0 -0\ninf -inf\n", "", 0 },
	{ "EngineMethodArguments", "builtin_values.kx", "engine_method_arguments", "0 10\n",
			"SCRIPT ERROR: Invalid call on a value of type 'RandomNumberGenerator': 'RandomNumberGenerator::set_seed': Cannot convert argument 1 from String to int.\n"
			"          at: engine_method_arguments (res://builtin_values.kx:32)\n",
			1 },
	{ "ScriptNamesInTexts", "builtin_values.kx", "script_names", "RefCounted(BuiltinValues)::greet RefCounted(builtin_values.kx)::[signal]pinged\n",
			"SCRIPT ERROR: Invalid call on a value of type 'Callable': 'RefCounted(builtin_values.kx)::greet': Method expected 0 argument(s), but called with 1.\n"
			"          at: script_names (res://builtin_values.kx:41)\n",
			1 },
	{ "IndexErrorsOfBuiltinValues", "builtin_values.kx", "index_errors", "a\ndone\n",
			R"(SCRIPT ERROR: Index 3 is out of bounds of the String being read.
          at: read_at (res://builtin_values.kx:46)
SCRIPT ERROR: Index 1 is out of bounds of the PackedInt32Array being read.
          at: read_at (res://builtin_values.kx:46)
SCRIPT ERROR: Index 2 is out of bounds of the Vector2 being read.
          at: read_at (res://builtin_values.kx:46)
SCRIPT ERROR: Index -2 is out of bounds of the PackedByteArray being written.
          at: write_at (res://builtin_values.kx:50)
SCRIPT ERROR: Index 3 is out of bounds of the Vector3i being written.
          at: write_at (res://builtin_values.kx:50)
)",
			1 },
	{ "TextFormsOfBuiltinTypes", "builtin_values.kx", "text_forms",
			R"(1.0 2.5 0.33333333333333 123.456 100000000000000000000.0 0.0 -0.0 0.0
nan inf -inf 1000000000000000.0 12 -7
(1.0, 2.5) (0.1, 0.0) (1, -2) (1.5, 2.0, 3.0) (1, 2, 3, 4)
(0, 0, 0, 1) (0.0, 0.0, 0.0, 1.0) [N: (0.0, 1.0, 0.0), D: 5]
[X: (1.0, 0.0, 0.0), Y: (0.0, 1.0, 0.0), Z: (0.0, 0.0, 1.0), O: (0.0, 0.0, 0.0)]
[X: (1.0, 0.0), Y: (0.0, 1.0), O: (0.0, 0.0)] [P: (1.0, 2.0), S: (3.0, 4.0)] [P: (1, 2), S: (3, 4)] [P: (0.0, 0.0, 0.0), S: (1.0, 1.0, 1.0)]
(1.0, 0.5, 0.0, 1.0) (0.1235, 0.0, 0.0, 1.0) RID(0) <null> true
["a\n\"b\'", &"n", ^"p", 1, 2.0, <null>] [] {  } { "a": 1 } { 1: [2, { 3: 4 }] }
[0.10000000149012] ["a"] [1, 2] [(1.0, 0.0, 0.0, 1.0)]
name a/b:c null::null null::[signal] 1x[2]
)",
			"", 0 },
	{ "BuiltinFunctionsAtRunTime", "builtin_values.kx", "builtin_functions",
			R"(A 65 53 5 15
[0, 1, 2][][2, 3, 4][][0, 3, 6, 9][10, 7, 4, 1]
(1.0, 0.0, 0.0, 1.0) (1.0, 0.0, 0.0, 0.0) (2.0, 0.0, 0.0, 1.0)
true false true false
A 1 Vector2 File not found
5 8 2 2.5 0 5.0
881477183 [881477183, 0]
)",
			"SCRIPT ERROR: Invalid argument for built-in function \"len()\": Value of type 'int' can't provide a length.\n"
			"          at: builtin_functions (res://builtin_values.kx:91)\n",
			1 },
	{ "EngineSingletons", "builtin_values.kx", "engine_singletons", "1970-01-01T00:00:00 946684800\ntrue true\n", "", 0 },
	{ "EmitSignalResult", "builtin_values.kx", "emit_signal_result", "pinged\n2 0\n", "", 0 },
	{ "BuiltinFunctionCallables", "utility_callables.kx", nullptr, "3 A\nend\n",
			R"x(SCRIPT ERROR: Invalid argument for built-in function "len()": Value of type 'int' can't provide a length.
          at: len_callable (res://utility_callables.kx:4)
SCRIPT ERROR: Invalid argument for built-in function "len()": Value of type 'int' can't provide a length.
          at: len_direct (res://utility_callables.kx:8)
SCRIPT ERROR: Invalid argument for built-in function "char()": -1 is not a valid character code.
          at: char_callable (res://utility_callables.kx:12)
SCRIPT ERROR: Invalid call on a value of type 'Callable': 'len': Method expected 1 argument(s), but called with 0.
          at: len_no_argument (res://utility_callables.kx:16)
)x",
			1 },
	{ "RuntimeErrorEndsTheFunctionOnly", "runtime_error.kx", nullptr, "before\ncaller goes on\n",
			"SCRIPT ERROR: Index 3 is out of bounds of the Array being read.\n"
			"          at: fail (res://runtime_error.kx:3)\n",
			1 },
};

class KXRunTest : public ::testing::TestWithParam<KXRunCase> {};

TEST_P(KXRunTest, PrintsAndExitsAsExpected) {
	const KXRunCase &c = GetParam();
	std::vector<std::string> arguments = { std::string(KELVO_E2E_DIR) + "/" + c.script };
	if (c.function != nullptr) {
		arguments.push_back(c.function);
	}
	const KXRunOutput output = run_kxrun(arguments);
	EXPECT_EQ(output.out, c.out);
	EXPECT_EQ(output.err, c.err);
	EXPECT_EQ(output.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(Scripts, KXRunTest, ::testing::ValuesIn(kxrun_cases), [](const ::testing::TestParamInfo<KXRunCase> &p_info) { return std::string(p_info.param.name); });

TEST(KXRunUsage, WrongArgumentCountIsAUsageError) {
	for (const std::vector<std::string> &arguments : { std::vector<std::string>{}, std::vector<std::string>{ "a.kx", "main", "extra" } }) {
		const KXRunOutput output = run_kxrun(arguments);
		EXPECT_EQ(output.out, "");
		EXPECT_EQ(output.err, "Usage: kxrun FILE.kx [FUNCTION]\n");
		EXPECT_EQ(output.status, 2);
	}
}

TEST(KXRunUsage, EmptyScriptPathIsAUsageError) {
	for (const std::vector<std::string> &arguments : { std::vector<std::string>{ "" }, std::vector<std::string>{ "", "main" } }) {
		const KXRunOutput output = run_kxrun(arguments, KELVO_E2E_DIR);
		EXPECT_EQ(output.out, "");
		EXPECT_EQ(output.err, "kxrun: the script path is empty.\n");
		EXPECT_EQ(output.status, 2);
	}
}

TEST(KXRunUsage, ScriptPathsMayBeRelativeOrRoundabout) {
	// The script's folder becomes "res://" whatever the path looks like.
	for (const char *path : { "fib.kx", "./fib.kx", "../e2e/./fib.kx", KELVO_E2E_DIR "/../e2e/fib.kx" }) {
		const KXRunOutput output = run_kxrun({ path }, KELVO_E2E_DIR);
		EXPECT_EQ(output.out, "75025\n") << path;
		EXPECT_EQ(output.status, 0) << path;
	}
}

TEST(KXRunUsage, ScriptThatIsNotUtf8IsRefused) {
	// The other cases run beside this file too: the scan of the folder's
	// class names reads it without a word.
	const KXRunOutput output = run_kxrun({ std::string(KELVO_E2E_DIR) + "/not_utf8.kx" });
	EXPECT_EQ(output.out, "");
	EXPECT_NE(output.err.find("ERROR: Script 'res://not_utf8.kx' contains invalid unicode (UTF-8), so it was not loaded."), std::string::npos) << output.err;
	EXPECT_EQ(output.status, 1);
}

TEST(KXRunUsage, ObjectLeftUnfreedIsAWarningOnly) {
	// The engine warns at exit; the status stays that of the run.
	const KXRunOutput output = run_kxrun({ std::string(KELVO_E2E_DIR) + "/leaked_object.kx" });
	EXPECT_EQ(output.out, "made Object\n");
	EXPECT_EQ(output.err.rfind("WARNING: 1 ObjectDB instance was leaked at exit", 0), 0u) << output.err;
	EXPECT_EQ(output.err.find("LeakSanitizer"), std::string::npos) << output.err;
	EXPECT_EQ(output.status, 0);
}

TEST(KXRunReports, IntegerLiteralPastTheRangeIsReportedOnce) {
	// The script cache parses the file before its compile parses it again;
	// each literal's conversion is still reported once.
	const KXRunOutput output = run_kxrun({ std::string(KELVO_E2E_DIR) + "/integer_range.kx" });
	EXPECT_EQ(output.out, "9223372036854775807 9223372036854775807 -9223372036854775808\n");
	const std::vector<std::string> expected = {
		"ERROR: Cannot represent 99999999999999999999 as a 64-bit signed integer, since the value is too large.",
		"ERROR: Cannot represent 0x10000000000000000 as a 64-bit signed integer, since the value is too large.",
		"ERROR: Cannot represent -9223372036854775809 as a 64-bit signed integer, since the value is too small.",
	};
	EXPECT_EQ(report_heads(output.err), expected) << output.err;
	EXPECT_EQ(output.status, 0);
}

TEST(KXRunUsage, FolderGivenAsTheScriptIsReportedOnce) {
	for (const char *path : { "script_classes", "script_classes/", "." }) {
		const KXRunOutput output = run_kxrun({ path }, KELVO_E2E_DIR);
		EXPECT_EQ(output.out, "") << path;
		const std::vector<std::string> heads = report_heads(output.err);
		ASSERT_EQ(heads.size(), 1u) << path << "\n" << output.err;
		EXPECT_EQ(heads[0].rfind("ERROR: Attempt to open script 'res://", 0), 0u) << heads[0];
		EXPECT_NE(heads[0].find("' resulted in error 'Can't open file'."), std::string::npos) << heads[0];
		EXPECT_EQ(output.status, 1) << path;
	}
}

TEST(KXRunReports, ScriptsAttachedToObjectsAreCheckedFirst) {
	// A script of another engine class, one whose "_init" needs an argument,
	// an abstract one and a value that is no script leave the object without
	// a script; a fitting script attaches.
	const KXRunOutput output = run_kxrun({ std::string(KELVO_E2E_DIR) + "/script_objects.kx", "attach_scripts" });
	EXPECT_EQ(output.out, "<null>\ntrue hello\n<null>\n<null>\n");
	const std::vector<std::string> expected = {
		"ERROR: Script inherits from native type 'RefCounted', so it can't be assigned to an object of type 'Object'.",
		"ERROR: Error constructing a KXScriptInstance: 'Object::_init': Method expected 1 argument(s), but called with 0",
		"ERROR: Cannot set object script. Script '' should not be abstract.",
		"ERROR: Cannot set object script. Parameter should be null or a reference to a valid script.",
	};
	EXPECT_EQ(report_heads(output.err), expected) << output.err;
	EXPECT_EQ(output.status, 0);
}

TEST(KXRunUsage, MissingFileFails) {
	const KXRunOutput output = run_kxrun({ std::string(KELVO_E2E_DIR) + "/no_such_script.kx" });
	EXPECT_EQ(output.out, "");
	EXPECT_NE(output.err.find("res://no_such_script.kx"), std::string::npos);
	EXPECT_EQ(output.status, 1);
}

} // namespace
