#include "core/templates/rb_tree.h"

constinit RBLinks rb_tree_nil = { RBLinks::BLACK, &rb_tree_nil, &rb_tree_nil, &rb_tree_nil, nullptr, nullptr };

// Colours a node; the shared nil node stays black and is never written, so
// trees on different threads do not touch common memory.
void RBTreeBase::_set_color(RBLinks *p_node, int32_t p_color) {
	ERR_FAIL_COND(p_node == _data._nil && p_color == RED);
	if (p_node != _data._nil) {
		p_node->color = p_color;
	}
}

void RBTreeBase::_rotate_left(RBLinks *p_node) {
	RBLinks *r = p_node->right;
	p_node->right = r->left;
	if (r->left != _data._nil) {
		r->left->parent = p_node;
	}
	r->parent = p_node->parent;
	if (p_node == p_node->parent->left) {
		p_node->parent->left = r; // Also replaces the real root under the sentinel.
	} else {
		p_node->parent->right = r;
	}
	r->left = p_node;
	p_node->parent = r;
}

void RBTreeBase::_rotate_right(RBLinks *p_node) {
	RBLinks *l = p_node->left;
	p_node->left = l->right;
	if (l->right != _data._nil) {
		l->right->parent = p_node;
	}
	l->parent = p_node->parent;
	if (p_node == p_node->parent->right) {
		p_node->parent->right = l;
	} else {
		p_node->parent->left = l;
	}
	l->right = p_node;
	p_node->parent = l;
}

// The leftmost node of the right subtree, else the first ancestor reached from
// a left child; null when that ancestor is the root sentinel.
RBLinks *RBTreeBase::_successor(RBLinks *p_node) const {
	RBLinks *node = p_node;
	if (node->right != _data._nil) {
		node = node->right;
		while (node->left != _data._nil) {
			node = node->left;
		}
		return node;
	}
	while (node == node->parent->right) {
		node = node->parent;
	}
	return node->parent == _data._root ? nullptr : node->parent;
}

RBLinks *RBTreeBase::_predecessor(RBLinks *p_node) const {
	RBLinks *node = p_node;
	if (node->left != _data._nil) {
		node = node->left;
		while (node->right != _data._nil) {
			node = node->right;
		}
		return node;
	}
	// The real root is the sentinel's left child, so from the smallest entry
	// this climbs to the sentinel itself.
	while (node == node->parent->left) {
		node = node->parent;
	}
	return node == _data._root ? nullptr : node->parent;
}

void RBTreeBase::_link_new(RBLinks *p_node, RBLinks *p_parent, bool p_left) {
	p_node->color = RED;
	p_node->left = _data._nil;
	p_node->right = _data._nil;
	p_node->parent = p_parent;
	if (p_left) {
		p_parent->left = p_node;
	} else {
		p_parent->right = p_node;
	}

	p_node->next_ptr = _successor(p_node);
	p_node->prev_ptr = _predecessor(p_node);
	if (p_node->next_ptr) {
		p_node->next_ptr->prev_ptr = p_node;
	}
	if (p_node->prev_ptr) {
		p_node->prev_ptr->next_ptr = p_node;
	}

	_data.size_cache++;
	_insert_rb_fix(p_node);
}

void RBTreeBase::_insert_rb_fix(RBLinks *p_node) {
	RBLinks *node = p_node;
	RBLinks *nparent = node->parent;
	// The root sentinel is black, so the walk stops below it.
	while (nparent->color == RED) {
		RBLinks *ngrand_parent = nparent->parent;
		if (nparent == ngrand_parent->left) {
			if (ngrand_parent->right->color == RED) {
				_set_color(nparent, BLACK);
				_set_color(ngrand_parent->right, BLACK);
				_set_color(ngrand_parent, RED);
				node = ngrand_parent;
				nparent = node->parent;
			} else {
				if (node == nparent->right) {
					_rotate_left(nparent);
					node = nparent;
					nparent = node->parent;
				}
				_set_color(nparent, BLACK);
				_set_color(ngrand_parent, RED);
				_rotate_right(ngrand_parent);
			}
		} else {
			if (ngrand_parent->left->color == RED) {
				_set_color(nparent, BLACK);
				_set_color(ngrand_parent->left, BLACK);
				_set_color(ngrand_parent, RED);
				node = ngrand_parent;
				nparent = node->parent;
			} else {
				if (node == nparent->left) {
					_rotate_right(nparent);
					node = nparent;
					nparent = node->parent;
				}
				_set_color(nparent, BLACK);
				_set_color(ngrand_parent, RED);
				_rotate_left(ngrand_parent);
			}
		}
	}
	_set_color(_data._root->left, BLACK);
}

void RBTreeBase::_unlink(RBLinks *p_node, RBLinks *p_rp) {
	RBLinks *rp = p_rp;
	RBLinks *node = (rp->left == _data._nil) ? rp->right : rp->left;

	RBLinks *sibling;
	if (rp == rp->parent->left) {
		rp->parent->left = node;
		sibling = rp->parent->right;
	} else {
		rp->parent->right = node;
		sibling = rp->parent->left;
	}

	if (node->color == RED) {
		node->parent = rp->parent;
		_set_color(node, BLACK);
	} else if (rp->color == BLACK && rp->parent != _data._root) {
		_erase_fix_rb(sibling);
	}

	if (rp != p_node) {
		// The successor takes p_node's place; entries are relinked, not copied.
		rp->left = p_node->left;
		rp->right = p_node->right;
		rp->parent = p_node->parent;
		rp->color = p_node->color;
		if (p_node->left != _data._nil) {
			p_node->left->parent = rp;
		}
		if (p_node->right != _data._nil) {
			p_node->right->parent = rp;
		}
		if (p_node == p_node->parent->left) {
			p_node->parent->left = rp;
		} else {
			p_node->parent->right = rp;
		}
	}

	if (p_node->next_ptr) {
		p_node->next_ptr->prev_ptr = p_node->prev_ptr;
	}
	if (p_node->prev_ptr) {
		p_node->prev_ptr->next_ptr = p_node->next_ptr;
	}
}

// Restores the black height after a black node left the tree, starting from
// the sibling of the place it left.
void RBTreeBase::_erase_fix_rb(RBLinks *p_node) {
	RBLinks *root = _data._root->left;
	RBLinks *node = _data._nil;
	RBLinks *sibling = p_node;
	RBLinks *parent = sibling->parent;

	while (node != root) {
		if (sibling->color == RED) {
			_set_color(sibling, BLACK);
			_set_color(parent, RED);
			if (sibling == parent->right) {
				sibling = sibling->left;
				_rotate_left(parent);
			} else {
				sibling = sibling->right;
				_rotate_right(parent);
			}
		}
		if (sibling->left->color == BLACK && sibling->right->color == BLACK) {
			_set_color(sibling, RED);
			if (parent->color == RED) {
				_set_color(parent, BLACK);
				break;
			}
			node = parent;
			parent = node->parent;
			sibling = (node == parent->left) ? parent->right : parent->left;
		} else {
			if (sibling == parent->right) {
				if (sibling->right->color == BLACK) {
					_set_color(sibling->left, BLACK);
					_set_color(sibling, RED);
					_rotate_right(sibling);
					sibling = sibling->parent;
				}
				_set_color(sibling, parent->color);
				_set_color(parent, BLACK);
				_set_color(sibling->right, BLACK);
				_rotate_left(parent);
			} else {
				if (sibling->left->color == BLACK) {
					_set_color(sibling->right, BLACK);
					_set_color(sibling, RED);
					_rotate_left(sibling);
					sibling = sibling->parent;
				}
				_set_color(sibling, parent->color);
				_set_color(parent, BLACK);
				_set_color(sibling->left, BLACK);
				_rotate_right(parent);
			}
			break;
		}
	}
	ERR_FAIL_COND(_data._nil->color != BLACK);
}

RBLinks *RBTreeBase::_first() const {
	if (!_data._root) {
		return nullptr;
	}
	RBLinks *node = _data._root->left;
	if (node == _data._nil) {
		return nullptr;
	}
	while (node->left != _data._nil) {
		node = node->left;
	}
	return node;
}

RBLinks *RBTreeBase::_last() const {
	if (!_data._root) {
		return nullptr;
	}
	RBLinks *node = _data._root->left;
	if (node == _data._nil) {
		return nullptr;
	}
	while (node->right != _data._nil) {
		node = node->right;
	}
	return node;
}
