/*
 * An empty class, included by A.cpp, B.cpp and C.h in this tree.
 */
#pragma once

class A {};
