// Replaced by the scheduler benchmark driver.
int main() { return 0; }
