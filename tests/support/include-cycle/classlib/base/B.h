/*
 * An empty class, included by A.cpp and B.cpp in this tree.
 */
#pragma once

class B {};
