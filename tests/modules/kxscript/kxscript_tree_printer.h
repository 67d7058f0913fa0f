#pragma once

// Text forms of parser trees for the tests: a full dump of every node (kind,
// extent, fields, locals, flags), a compact one-line form of expressions for
// precedence and grouping checks, and the error list.

#include "modules/kxscript/kxscript_parser.h"

// Every node below p_node, one per line, children indented by two spaces.
String kxscript_tree_dump(const KXScriptParser::Node *p_node);
// One line, brackets around every operator: "((2 ** 3) ** 2)".
String kxscript_expression_text(const KXScriptParser::ExpressionNode *p_expression);
// "line:column-end_line:end_column message", one per line.
String kxscript_error_text(const KXScriptParser &p_parser);
