// The goals' yardstick for the start: a process that only starts and ends, as a trivial C
// program does, against which the listing of an empty file is timed.
int main() { return 0; }
