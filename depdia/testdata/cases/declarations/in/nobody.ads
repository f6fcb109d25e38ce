generic
function Nobody return Integer;
