// Entry point; wired to the real terminal, keyboard, clock and system later.
int main() { return 0; }
